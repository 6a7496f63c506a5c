#include "packages/track/TrackPiece.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "packages/track/TrackSystem.h"

namespace track {

using engine::Color;
using engine::Mesh;
using engine::Vec2;

namespace {

// Samples per spline segment for the arc-length table; the position itself is always evaluated
// on the curve, so this only bounds the error of distances (well under a millimetre per metre).
constexpr int kSamplesPerSegment = 64;
// The longest straight length one rail repeat is stretched over, and the bend one may take.
constexpr float kLongestRailSpan = 8.0f;
constexpr float kRailBendPerSpan = 1.9f * engine::kDeg2Rad;

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

Vec3 Bezier(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  float m = 1 - t;
  return p0 * (m * m * m) + p1 * (3 * m * m * t) + p2 * (3 * m * t * t) + p3 * (t * t * t);
}

// Centripetal knot spacing: the square root of the chord, so sharp corners cannot loop.
float Knot(Vec3 a, Vec3 b) { return std::max(std::sqrt(Distance(a, b)), 1e-4f); }

// Centripetal Catmull-Rom (Barry-Goldman form) between p1 and p2, with the knot spacings
// (p0-p1, p1-p2, p2-p3) worked out once per segment.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 k, float t) {
  float t0 = 0, t1 = t0 + k.x, t2 = t1 + k.y, t3 = t2 + k.z;
  float u = engine::Lerp(t1, t2, t);
  Vec3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
  Vec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
  Vec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
  Vec3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
  Vec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
  return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

Quat Heading(Vec3 tangent) { return Quat::LookRotation(tangent, Vec3::Up()); }

// A quad whose front faces the given normal, whatever order the corners come in.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Color color) {
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (Vec3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(normal);
    m.colors.push_back(color);
  }
  bool flip = Dot(Cross(b - a, c - a), normal) < 0;
  uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  if (flip) {
    std::swap(idx[1], idx[2]);
    std::swap(idx[4], idx[5]);
  }
  for (uint32_t i : idx) m.indices.push_back(base + i);
}

// No bottom face: rails and ties lie on what is under them and are only ever seen from above.
void AddBox(Mesh& m, Vec3 lo, Vec3 hi, Color color, bool endCaps) {
  Vec3 p[8];
  for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
  AddQuad(m, p[2], p[3], p[7], p[6], Vec3::Up(), color);          // top
  AddQuad(m, p[1], p[3], p[7], p[5], Vec3::Right(), color);       // +x
  AddQuad(m, p[0], p[2], p[6], p[4], -Vec3::Right(), color);      // -x
  if (endCaps) {
    AddQuad(m, p[4], p[5], p[7], p[6], Vec3::Forward(), color);   // +z
    AddQuad(m, p[0], p[1], p[3], p[2], -Vec3::Forward(), color);  // -z
  }
}

// The template's triangles that look up or along the line (z): from afar the faces that look
// across it (x) or down are never more than a sliver, so the far stand-ins leave them out.
std::shared_ptr<Mesh> FarTemplate(const Mesh& src) {
  auto out = std::make_shared<Mesh>();
  size_t n = src.positions.size();
  bool hasUvs = src.uvs.size() == n, hasColors = src.colors.size() == n;
  for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
    uint32_t a = src.indices[t], b = src.indices[t + 1], c = src.indices[t + 2];
    if (a >= n || b >= n || c >= n) continue;
    Vec3 f = Cross(src.positions[b] - src.positions[a], src.positions[c] - src.positions[a]).Normalized();
    if (f.y < -0.7f || std::fabs(f.x) > 0.7f) continue;
    for (uint32_t v : {a, b, c}) {
      out->indices.push_back(static_cast<uint32_t>(out->positions.size()));
      out->positions.push_back(src.positions[v]);
      out->normals.push_back(src.normals.size() == n ? src.normals[v] : f);
      if (hasUvs) out->uvs.push_back(src.uvs[v]);
      if (hasColors) out->colors.push_back(src.colors[v]);
    }
  }
  return out;
}

// The band: one flat quad over the template's whole width at its top, in the colour of its top,
// stretched along the line to fill `slot` metres (a tie's whole slot), or over the template's
// own length when `slot` is 0 (a rail's repeat). Far enough off, a line is seen so low that
// the faces of the ties hide the ballast between them and a rail is a line under a pixel wide:
// one quad shows what the three to six faces of the far stand-in did.
std::shared_ptr<Mesh> BandTemplate(const Mesh& src, float slot) {
  auto out = std::make_shared<Mesh>();
  size_t n = src.positions.size();
  if (n == 0) return out;
  Vec3 lo = src.positions[0], hi = lo;
  for (const Vec3& p : src.positions) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  Color colour = Color::White();
  if (src.colors.size() == n) {
    float top = -INFINITY;
    for (size_t i = 0; i < n; ++i)
      if (src.positions[i].y > top) {
        top = src.positions[i].y;
        colour = src.colors[i];
      }
  }
  float z0 = lo.z, z1 = hi.z;
  if (slot > 0) {
    float mid = (lo.z + hi.z) * 0.5f;
    z0 = mid - slot * 0.5f;
    z1 = mid + slot * 0.5f;
  }
  AddQuad(*out, {lo.x, hi.y, z0}, {hi.x, hi.y, z0}, {hi.x, hi.y, z1}, {lo.x, hi.y, z1}, Vec3::Up(), colour);
  return out;
}

void ClearMesh(Mesh& m) {
  m.positions.clear();
  m.normals.clear();
  m.uvs.clear();
  m.colors.clear();
  m.indices.clear();
}

// Appends a copy of `src` with every vertex moved by `place` (position, normal).
template <typename Place>
void AppendPlaced(Mesh& out, const Mesh& src, Place place) {
  uint32_t base = static_cast<uint32_t>(out.positions.size());
  bool hasNormals = src.normals.size() == src.positions.size();
  bool hasUvs = src.uvs.size() == src.positions.size();
  bool hasColors = src.colors.size() == src.positions.size();
  for (size_t i = 0; i < src.positions.size(); ++i) {
    Vec3 n = hasNormals ? src.normals[i] : Vec3::Up();
    auto [p, nn] = place(src.positions[i], n);
    out.positions.push_back(p);
    out.normals.push_back(nn);
    // Plain coloured templates carry no texture coordinates, and neither does what they make.
    if (hasUvs || !out.uvs.empty()) out.uvs.push_back(hasUvs ? src.uvs[i] : Vec2{});
    out.colors.push_back(hasColors ? src.colors[i] : Color::White());
  }
  for (uint32_t idx : src.indices)
    if (idx < src.positions.size()) out.indices.push_back(base + idx);
}

}  // namespace

// ---- shape ----

int TrackPiece::SplineSegments() const {
  size_t n = table_.points.size();
  if (n < 2) return 0;
  if (table_.kind == SplineKind::Bezier) return n >= 4 ? static_cast<int>((n - 1) / 3) : 0;
  return static_cast<int>(n - 1);
}

Vec3 TrackPiece::SplinePoint(float u) const {
  const auto& p = table_.points;
  int segs = SplineSegments();
  if (segs == 0) return p.empty() ? Vec3{} : p[0];
  u = std::clamp(u, 0.0f, static_cast<float>(segs));
  int i = std::min(static_cast<int>(u), segs - 1);
  float t = u - static_cast<float>(i);
  if (table_.kind == SplineKind::Bezier) return Bezier(p[3 * i], p[3 * i + 1], p[3 * i + 2], p[3 * i + 3], t);
  int n = static_cast<int>(p.size());
  Vec3 p1 = p[i], p2 = p[i + 1];
  Vec3 p0 = i > 0 ? p[i - 1] : p1 * 2.0f - p2;
  Vec3 p3 = i + 2 < n ? p[i + 2] : p2 * 2.0f - p1;
  Vec3 k = i < static_cast<int>(table_.knots.size()) ? table_.knots[i]
                                                      : Vec3{Knot(p0, p1), Knot(p1, p2), Knot(p2, p3)};
  return CatmullRom(p0, p1, p2, p3, k, t);
}

const TrackPiece::Table& TrackPiece::Ensure() const {
  Table& t = table_;
  bool same = t.valid && t.shape == shape && t.kind == splineKind && t.length == length &&
              t.radius == radius && t.arcAngle == arcAngle &&
              (shape != TrackShape::Spline || t.points == controlPoints);
  if (same) return t;
  bool rebuilt = t.valid;
  t.shape = shape;
  t.kind = splineKind;
  t.length = length;
  t.radius = radius;
  t.arcAngle = arcAngle;
  t.points = controlPoints;
  t.u.clear();
  t.s.clear();
  t.valid = true;
  switch (shape) {
    case TrackShape::Straight: t.total = std::max(0.0f, length); break;
    case TrackShape::Arc: t.total = std::fabs(radius) * std::fabs(arcAngle) * engine::kDeg2Rad; break;
    case TrackShape::Spline: {
      int segs = SplineSegments();
      t.total = 0;
      t.knots.clear();
      if (segs == 0) break;
      if (splineKind == SplineKind::CatmullRom) {
        const auto& p = t.points;
        int np = static_cast<int>(p.size());
        for (int i = 0; i < segs; ++i) {
          Vec3 p1 = p[i], p2 = p[i + 1];
          Vec3 p0 = i > 0 ? p[i - 1] : p1 * 2.0f - p2;
          Vec3 p3 = i + 2 < np ? p[i + 2] : p2 * 2.0f - p1;
          t.knots.push_back({Knot(p0, p1), Knot(p1, p2), Knot(p2, p3)});
        }
      }
      int n = segs * kSamplesPerSegment;
      t.u.reserve(n + 1);
      t.s.reserve(n + 1);
      Vec3 prev = SplinePoint(0);
      t.u.push_back(0);
      t.s.push_back(0);
      for (int k = 1; k <= n; ++k) {
        float u = static_cast<float>(k) / kSamplesPerSegment;
        Vec3 p = SplinePoint(u);
        t.total += Distance(prev, p);
        t.u.push_back(u);
        t.s.push_back(t.total);
        prev = p;
      }
      break;
    }
  }
  // The line moved under existing rails.
  if (rebuilt) const_cast<TrackPiece*>(this)->needsRebuild = true;
  return t;
}

float TrackPiece::Length() const { return Ensure().total; }

TrackFrame TrackPiece::LocalFrameAt(float s) const {
  const Table& t = Ensure();
  float len = t.total;
  float inside = std::clamp(s, 0.0f, len);
  float beyond = s - inside;  // negative before the start, positive past the end
  TrackFrame f;
  switch (shape) {
    case TrackShape::Straight:
      f.position = {0, 0, inside};
      f.tangent = Vec3::Forward();
      f.rotation = Quat{};
      break;
    case TrackShape::Arc: {
      float r = std::max(std::fabs(radius), 1e-4f);
      float sg = Sign(arcAngle);
      float th = inside / r;
      f.position = {sg * r * (1 - std::cos(th)), 0, r * std::sin(th)};
      f.tangent = {sg * std::sin(th), 0, std::cos(th)};
      f.rotation = Quat::AngleAxis(sg * th * engine::kRad2Deg, Vec3::Up());
      break;
    }
    case TrackShape::Spline: {
      int segs = SplineSegments();
      if (segs == 0 || t.s.empty()) {
        f.position = t.points.empty() ? Vec3{} : t.points[0];
        f.tangent = Vec3::Forward();
        f.rotation = Quat{};
        break;
      }
      auto it = std::upper_bound(t.s.begin(), t.s.end(), inside);
      size_t hi = std::min(static_cast<size_t>(it - t.s.begin()), t.s.size() - 1);
      size_t lo = hi > 0 ? hi - 1 : 0;
      float span = t.s[hi] - t.s[lo];
      float a = span > 1e-9f ? (inside - t.s[lo]) / span : 0.0f;
      float u = engine::Lerp(t.u[lo], t.u[hi], a);
      f.position = SplinePoint(u);
      // A short chord ahead (behind, at the very end) gives the heading.
      constexpr float h = 1e-3f;
      Vec3 d = u + h <= static_cast<float>(segs) ? SplinePoint(u + h) - f.position
                                                  : f.position - SplinePoint(u - h);
      f.tangent = d.SqrLength() > 1e-14f ? d.Normalized() : Vec3::Forward();
      f.rotation = Heading(f.tangent);
      break;
    }
  }
  f.position += f.tangent * beyond;
  return f;
}

TrackFrame TrackPiece::FrameAt(float s) const {
  TrackFrame f = LocalFrameAt(s);
  if (!gameObject) return f;
  Quat q = gameObject->Rotation();
  f.position = gameObject->Position() + q * f.position;
  f.tangent = q * f.tangent;
  f.rotation = (q * f.rotation).Normalized();
  return f;
}

void TrackPiece::ApplyAbsoluteStart(engine::Object* o) const {
  if (!o) return;
  TrackFrame f = FrameAt(0);
  o->SetPosition(f.position);
  o->SetRotation(f.rotation);
}

void TrackPiece::AttachAfter(TrackPiece* previous) {
  if (!previous || previous == this || !gameObject) return;
  previous->nextTrack = this;
  TrackFrame end = previous->FrameAt(previous->Length());
  TrackFrame start = LocalFrameAt(0);
  Quat q = (end.rotation * start.rotation.Conjugate()).Normalized();
  gameObject->SetRotation(q);
  gameObject->SetPosition(end.position - q * start.position);
}

void TrackPiece::Start() {
  if (needsRebuild) UpdateTracks();
}

void TrackPiece::OnEnable() {
  if (TrackSystem* s = TrackSystem::Find()) s->Register(this);
}

void TrackPiece::OnDisable() {
  if (TrackSystem* s = TrackSystem::Find()) s->Unregister(this);
}

// ---- geometry ----

void TrackPiece::SetRailMesh(std::shared_ptr<Mesh> m) {
  railMesh = std::move(m);
  needsRebuild = true;
}

void TrackPiece::SetTieMesh(std::shared_ptr<Mesh> m) {
  tieMesh = std::move(m);
  needsRebuild = true;
}

void TrackPiece::UpdateTracks() {
  float len = Length();
  if (!generatedRails) generatedRails = DrawOnlyMesh();
  if (!generatedTies) generatedTies = DrawOnlyMesh();
  for (auto* m : {&generatedRails, &generatedTies})
    if (!(*m)->farMesh) (*m)->farMesh = DrawOnlyMesh();
  for (auto* m : {&generatedRails, &generatedTies})
    if (!(*m)->farMesh->farMesh) (*m)->farMesh->farMesh = DrawOnlyMesh();
  generatedRails->farDistance = kFarRails;
  generatedTies->farDistance = kFarTies;
  generatedRails->farMesh->farDistance = kRailBand;
  generatedTies->farMesh->farDistance = kTieBand;
  Mesh& rails = *generatedRails;
  Mesh& ties = *generatedTies;
  Mesh& farRails = *rails.farMesh;
  Mesh& farTies = *ties.farMesh;
  Mesh& railBand = *farRails.farMesh;
  Mesh& tieBand = *farTies.farMesh;
  ClearMesh(railBand);
  ClearMesh(rails);
  ClearMesh(ties);
  ClearMesh(farRails);
  ClearMesh(farTies);
  ClearMesh(tieBand);

  if (railMesh && !railMesh->positions.empty() && len > 0) {
    const Mesh& tpl = *railMesh;
    float z0 = tpl.positions[0].z, z1 = z0;
    for (const Vec3& p : tpl.positions) {
      z0 = std::min(z0, p.z);
      z1 = std::max(z1, p.z);
    }
    float repeat = z1 - z0 > 1e-4f ? z1 - z0 : 1.0f;
    // A repeat is a straight length of rail, so where the line bends little one can be stretched
    // over several metres: a straight needs no more than a few, an arc one per couple of degrees.
    // That keeps the rails (most of a line's triangles) from costing for what they cannot show.
    float span = repeat;
    if (shape == TrackShape::Straight) span = kLongestRailSpan;
    else if (shape == TrackShape::Arc) span = std::fabs(radius) * kRailBendPerSpan;
    span = std::clamp(span, repeat, std::max(repeat, kLongestRailSpan));
    int count = std::max(1, static_cast<int>(std::lround(len / span)));
    // Stretch the repeats a little so a whole number of them fills the piece exactly.
    float stretch = len / (static_cast<float>(count) * repeat);
    std::shared_ptr<Mesh> farTpl = FarTemplate(tpl);
    std::shared_ptr<Mesh> bandTpl = BandTemplate(tpl, 0);
    for (float side : {-0.5f, 0.5f}) {
      float offset = side * gauge;
      for (int k = 0; k < count; ++k) {
        auto place = [&](Vec3 p, Vec3 n) {
          float s = (static_cast<float>(k) * repeat + (p.z - z0)) * stretch;
          TrackFrame f = LocalFrameAt(s);
          return std::pair{f.position + f.rotation * Vec3{p.x + offset, p.y, 0}, f.rotation * n};
        };
        AppendPlaced(rails, tpl, place);
        AppendPlaced(farRails, *farTpl, place);
        AppendPlaced(railBand, *bandTpl, place);
      }
    }
  }

  if (tieMesh && !tieMesh->positions.empty() && len > 0 && tieSpacing > 0) {
    int count = std::max(1, static_cast<int>(std::lround(len / tieSpacing)));
    float step = len / static_cast<float>(count);
    std::shared_ptr<Mesh> farTpl = FarTemplate(*tieMesh);
    std::shared_ptr<Mesh> bandTpl = BandTemplate(*tieMesh, step);
    for (int i = 0; i < count; ++i) {
      TrackFrame f = LocalFrameAt((static_cast<float>(i) + 0.5f) * step);
      auto place = [&](Vec3 p, Vec3 n) { return std::pair{f.position + f.rotation * p, f.rotation * n}; };
      AppendPlaced(ties, *tieMesh, place);
      AppendPlaced(farTies, *farTpl, place);
      AppendPlaced(tieBand, *bandTpl, place);
    }
  }

  rails.name = "rails";
  ties.name = "ties";
  farRails.name = "rails far";
  farTies.name = "ties far";
  railBand.name = "rails band";
  tieBand.name = "ties band";
  for (Mesh* m : {&rails, &ties, &farRails, &farTies, &railBand, &tieBand}) {
    ++m->version;  // first: a mesh let go after its last upload reads as released until then
    m->RecalculateBounds();
  }
  needsRebuild = false;
}

std::shared_ptr<Mesh> TrackPiece::DefaultRailMesh() {
  auto m = std::make_shared<Mesh>();
  m->name = "rail";
  Color steel{0.56f, 0.57f, 0.62f, 1};
  // Head, web and foot; the top of the head is the line (y = 0).
  AddBox(*m, {-0.036f, -0.045f, 0}, {0.036f, 0, 1}, steel, false);
  AddBox(*m, {-0.009f, -0.13f, 0}, {0.009f, -0.045f, 1}, steel, false);
  AddBox(*m, {-0.07f, -0.15f, 0}, {0.07f, -0.13f, 1}, steel, false);
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> TrackPiece::DefaultTieMesh() {
  auto m = std::make_shared<Mesh>();
  m->name = "tie";
  AddBox(*m, {-1.3f, -0.31f, -0.12f}, {1.3f, -0.15f, 0.12f}, Color{0.42f, 0.30f, 0.20f, 1}, true);
  m->RecalculateBounds();
  return m;
}

}  // namespace track
