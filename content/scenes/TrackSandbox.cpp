// The track sandbox: a short line of a straight, a right-hand arc, an S-shaped spline and a
// buffer-stop straight, a two-cart train riding it at 8 m/s and stopping at the end, and three trigger volumes beside
// the line that write "TRIGGER: enter NAME" / "TRIGGER: exit NAME" to the log. A headless run
// of a few seconds shows the physics, track and trigger layers working together; the rails and
// ties are generated into each piece's meshes for the renderer to draw.
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "packages/track/Cart.h"
#include "packages/track/TrackPiece.h"

namespace content {

namespace {

using engine::Object;
using engine::Vec3;
using track::TrackPiece;

constexpr float kRideSpeed = 8.0f;  // m/s along the line

// Says who passes, in the words a headless log can be checked against.
class TriggerLogger : public engine::Component {
  LR_COMPONENT(TriggerLogger)
 public:
  void OnTriggerEnter(engine::Collider*) override { engine::Log("TRIGGER: enter " + gameObject->name); }
  void OnTriggerExit(engine::Collider*) override { engine::Log("TRIGGER: exit " + gameObject->name); }
};

TrackPiece* AddPiece(engine::Scene& s, Object* root, const std::string& name) {
  Object* o = s.CreateObject(name, root);
  auto* p = o->AddComponent<TrackPiece>();
  p->railMesh = TrackPiece::DefaultRailMesh();
  p->tieMesh = TrackPiece::DefaultTieMesh();
  p->acceleration = {kRideSpeed, 3};
  p->brakes = {kRideSpeed, 6};
  return p;
}

// A volume beside the line at distance s of a piece, reaching over the track.
void AddVolume(engine::Scene& s, const std::string& name, const TrackPiece* piece, float at) {
  track::TrackFrame f = piece->FrameAt(at);
  Object* o = s.CreateObject(name);
  o->SetRotation(f.rotation);
  o->SetPosition(f.position + f.rotation * Vec3{2.0f, 1.0f, 0});
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->size = {3.0f, 2.0f, 2.0f};
  box->isTrigger = true;
  o->AddComponent<TriggerLogger>();
}

void BuildTrackSandbox(engine::Scene& s) {
  Object* line = s.CreateObject("Line");

  TrackPiece* start = AddPiece(s, line, "Straight");
  start->length = 20;

  TrackPiece* bend = AddPiece(s, line, "Arc");
  bend->shape = track::TrackShape::Arc;
  bend->radius = 25;
  bend->arcAngle = 90;
  bend->AttachAfter(start);

  TrackPiece* wiggle = AddPiece(s, line, "Spline");
  wiggle->shape = track::TrackShape::Spline;
  wiggle->controlPoints = {{0, 0, 0}, {0, 0, 10}, {6, 0.5f, 20}, {6, 1, 30}, {0, 1, 40}};
  wiggle->AttachAfter(bend);

  TrackPiece* stop = AddPiece(s, line, "BufferStop");
  stop->length = 30;
  stop->keepCartsOnTrack = true;
  stop->AttachAfter(wiggle);

  AddVolume(s, "Signal", start, 10);
  AddVolume(s, "Bridge", bend, bend->Length() * 0.5f);
  AddVolume(s, "Station", wiggle, wiggle->Length() * 0.5f);

  // Ground under the whole line, so anything that leaves it lands somewhere.
  Object* ground = s.CreateObject("Ground");
  ground->SetLocalPosition({20, -1.0f, 40});
  ground->AddComponent<engine::BoxCollider>()->size = {200, 1, 200};

  // Cart colliders sit on the line (its point is where the wheels touch the rails).
  Object* loco = s.CreateObject("Loco");
  auto* locoBox = loco->AddComponent<engine::BoxCollider>();
  locoBox->size = {2.4f, 2.6f, 8};
  locoBox->center = {0, 1.3f, 0};
  auto* lead = loco->AddComponent<track::Cart>();
  lead->SetCurrentTrack(start, 6);

  Object* wagon = s.CreateObject("Wagon");
  auto* wagonBox = wagon->AddComponent<engine::BoxCollider>();
  wagonBox->size = {2.4f, 2.2f, 7};
  wagonBox->center = {0, 1.1f, 0};
  auto* car = wagon->AddComponent<track::Cart>();
  car->leader = lead;
  car->spacing = 10.0f;  // leaves a gap of 2.5 m between the two bodies
  car->SetCurrentTrack(start, 0);
}

}  // namespace

void RegisterTrackSandbox() { engine::Engine::RegisterScene("TrackSandbox", BuildTrackSandbox); }

}  // namespace content
