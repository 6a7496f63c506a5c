// One piece of railway: a straight, an arc or a spline through control points, laid out in the
// piece object's local space (metres; y up; the piece starts at its first point heading along
// its first tangent, +z for straights and arcs). Pieces chain through `nextTrack`. Each piece
// carries the speeds its carts are driven towards (`acceleration` below the target, `brakes`
// above it) and builds its visible rails and ties from two template meshes.
//
// Speeds are plain metres per second along the line; forces are newtons acting on the riding
// cart's Rigidbody mass (a = force / mass), so with the default 1 kg body the force reads as an
// acceleration in m/s^2.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace engine {
class Object;
}

namespace track {

using engine::Quat;
using engine::Vec3;

enum class TrackShape { Straight, Arc, Spline };
enum class SplineKind {
  CatmullRom,  // passes through every control point (centripetal, so it never loops)
  Bezier,      // cubic segments: point, handle, handle, point, handle, handle, point, ...
};

// A speed the cart is driven towards and the force doing it.
struct SpeedSetting {
  float targetSpeed = 0;  // m/s along the line
  float force = 0;        // newtons
};

// A frame on the line: where, which way, and the rotation whose +z is the heading and +y is up.
struct TrackFrame {
  Vec3 position;
  Vec3 tangent;
  Quat rotation;
};

class TrackPiece : public engine::Component {
  LR_COMPONENT(TrackPiece)
 public:
  TrackShape shape = TrackShape::Straight;
  float length = 10;  // Straight
  float radius = 20;  // Arc
  float arcAngle = 90;  // Arc, degrees; positive turns right (clockwise seen from above)
  SplineKind splineKind = SplineKind::CatmullRom;
  std::vector<Vec3> controlPoints;  // Spline, local space; at least two

  engine::Ref<TrackPiece> nextTrack;
  // The driven train answers its throttle within a few seconds: it pulls away from rest to
  // 20 m/s in about three, and its brakes take that off in well under two, so the world stops
  // going by soon after the throttle comes back to 0.
  SpeedSetting acceleration{0, 6};
  SpeedSetting brakes{0, 14};
  // A cart that runs past this piece's open end (no next piece) stops at the end instead of
  // leaving the line once it is beyond its clearing distance.
  bool keepCartsOnTrack = false;

  // Geometry templates. The rail mesh is one length of rail modelled along +z (its z extent is
  // one repeat), centred on x = 0; it is bent along the line once per rail, `gauge` apart. The
  // tie mesh is one tie centred on the line, repeated every `tieSpacing` metres. Either may be
  // empty: that part is then not generated. Heights are relative to the line, which runs along
  // the top of the rails where the wheels touch.
  std::shared_ptr<engine::Mesh> railMesh;
  std::shared_ptr<engine::Mesh> tieMesh;
  float gauge = 1.435f;
  float tieSpacing = 0.6f;
  // Set when the line or the templates changed since the last UpdateTracks().
  bool needsRebuild = true;
  // What UpdateTracks() made, in the piece's local space. The pointers stay the same across
  // rebuilds (their version goes up), so a renderer can hold on to them. They are drawn only, so
  // their arrays go once the renderer has uploaded them; code that gives one to a MeshCollider
  // clears its releaseAfterUpload first.
  std::shared_ptr<engine::Mesh> generatedRails = DrawOnlyMesh();
  std::shared_ptr<engine::Mesh> generatedTies = DrawOnlyMesh();
  // Their far stand-ins (each generated mesh's farMesh): the same repeats with only the faces
  // that look up or along the line, drawn past kFarRails / kFarTies metres, where the sides that
  // look across the line and the undersides are under a pixel.
  static constexpr float kFarRails = 40.0f;
  static constexpr float kFarTies = 25.0f;
  // The far stand-ins' own stand-ins (their farMesh): one strip of tie tops along the line past
  // kTieBand metres, where the ties' faces hide the ballast between them, and one flat strip a
  // rail past kRailBand metres, where a rail is under a pixel wide.
  static constexpr float kTieBand = 60.0f;
  static constexpr float kRailBand = 120.0f;

  static std::shared_ptr<engine::Mesh> DrawOnlyMesh() {
    auto m = std::make_shared<engine::Mesh>();
    m->releaseAfterUpload = true;
    return m;
  }
  void SetRailMesh(std::shared_ptr<engine::Mesh> m);
  void SetTieMesh(std::shared_ptr<engine::Mesh> m);
  // Rebuilds the rails and ties along the line from the current templates and clears
  // `needsRebuild`. Without templates the generated meshes are emptied.
  void UpdateTracks();

  // Arc length of the piece in metres.
  float Length() const;
  // The frame at distance s along the piece, in world space. Beyond either end the line goes
  // on straight along the end tangent, which is where a cart leaving an open end runs.
  TrackFrame FrameAt(float s) const;
  Vec3 PositionAt(float s) const { return FrameAt(s).position; }
  Vec3 TangentAt(float s) const { return FrameAt(s).tangent; }
  Quat RotationAt(float s) const { return FrameAt(s).rotation; }
  // The same in the piece's local space.
  TrackFrame LocalFrameAt(float s) const;

  // Where the piece starts in the world, and a helper that puts an object there.
  Vec3 AbsoluteStartPosition() const { return FrameAt(0).position; }
  Quat AbsoluteStartRotation() const { return FrameAt(0).rotation; }
  void ApplyAbsoluteStart(engine::Object* o) const;
  // Moves this piece's object so that it starts where `previous` ends, and links previous to it.
  void AttachAfter(TrackPiece* previous);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Default templates: a rail of head, web and foot, one metre per repeat; a wooden-sized tie.
  static std::shared_ptr<engine::Mesh> DefaultRailMesh();
  static std::shared_ptr<engine::Mesh> DefaultTieMesh();

 private:
  // Arc-length table of the spline, rebuilt when the shape fields change.
  struct Table {
    TrackShape shape = TrackShape::Straight;
    SplineKind kind = SplineKind::CatmullRom;
    float length = -1, radius = 0, arcAngle = 0;
    std::vector<Vec3> points;
    std::vector<float> u;  // curve parameter at each sample
    std::vector<float> s;  // arc length at each sample
    std::vector<Vec3> knots;  // centripetal knot spacings of each Catmull-Rom segment
    float total = 0;
    bool valid = false;
  };
  const Table& Ensure() const;
  Vec3 SplinePoint(float u) const;
  int SplineSegments() const;
  mutable Table table_;
};

}  // namespace track
