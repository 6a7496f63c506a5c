// Builds without the desktop window run headless.
#include "content/Content.h"
#include "engine/backend/Platform.h"

namespace content {
std::unique_ptr<engine::Platform> CreateDesktopPlatform() { return nullptr; }
}  // namespace content
