// The windowed platform of the desktop build: the SDL window and GL renderer, or nothing when
// no display can be opened (the caller then runs headless).
#include <memory>

#include "content/Content.h"
#include "engine/backend/SdlPlatform.h"

namespace content {

std::unique_ptr<engine::Platform> CreateDesktopPlatform() {
  return engine::SdlPlatform::Create();
}

}  // namespace content
