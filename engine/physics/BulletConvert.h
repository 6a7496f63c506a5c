// Conversions between the engine's math types and Bullet's, for the physics sources only (it
// pulls in Bullet; nothing outside engine/physics includes it).
#pragma once
#include <btBulletDynamicsCommon.h>

#include "engine/math/Math.h"

namespace engine::bt {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace engine::bt
