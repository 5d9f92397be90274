// The command functions without a GL context: each command changes what its
// method changes (twin objects, one changed by the method, one by the
// command), results pass through, null handles and non-mesh entities are
// ignored.

#include "engine/commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

using Values = std::vector<double>;

// Appends four values for each entry of m.grid, in grid order, so two matrices compare equal only
// when every stored element matches position for position.
void AddMatrix(Values& v, const TMatrix& m) {
  for (const auto& column : m.grid) v.insert(v.end(), column, column + 4);
}

// A null brush adds a single -1 in place of the brush's run of values, so an entity or surface
// without a brush compares unequal to one that has a brush.
void AddBrush(Values& v, const TBrush* b) {
  if (!b) {
    v.push_back(-1);
    return;
  }
  v.insert(v.end(), {double(b->no_texs), b->red, b->green, b->blue, b->alpha, b->shine,
                     double(b->blend), double(b->fx), double(b->tex_frame)});
  // Texture slots are recorded only as filled (1) or empty (0), never by object identity, so twins
  // holding the same kind of texture in the same slot compare equal.
  for (const TTexturePtr& t : b->tex) v.push_back(t ? 1 : 0);
}

// Everything an entity command may change, with the parent given relative
// to the twin's own objects (so twins compare equal).
Values EntityValues(const TEntity& e, const TEntity* own_parent) {
  // Ints and bools are cast to double so that everything fits one vector. Membership in
  // entity_list is included so that FreeEntity, which takes the entity out of that list, shows up
  // as a change.
  Values v = {e.px,
              e.py,
              e.pz,
              e.sx,
              e.sy,
              e.sz,
              e.rx,
              e.ry,
              e.rz,
              double(e.hide),
              double(e.order),
              double(e.auto_fade),
              e.fade_near,
              e.fade_far,
              e.cull_radius,
              double(TEntity::entity_list.Contains(&e))};
  // The parent is encoded as 0 for none, 1 for the twin's own parent pivot, and 2 for anything
  // else. So after EntityParent to `target`, each twin gives 2 even though each twin's target is a
  // different object.
  const TEntityPtr parent = e.GetParent();
  v.push_back(!parent ? 0 : parent.get() == own_parent ? 1 : 2);
  // The name's hash is reduced below 1000003 so the value stays an exact integer when stored as a
  // double; equal names always give equal values.
  v.push_back(double(std::hash<std::string>{}(e.name) % 1000003));
  AddMatrix(v, e.mat);
  AddBrush(v, e.brush.get());
  return v;
}

// Appends the vertex and triangle counts, then every vertex array (coordinates, both UV sets,
// normals, colours), then the triangle indices, then the surface's brush.
void AddSurface(Values& v, const TSurface& s) {
  v.insert(v.end(), {double(s.no_verts), double(s.no_tris)});
  for (const auto* a :
       {&s.vert_coords, &s.vert_tex_coords0, &s.vert_tex_coords1, &s.vert_norm, &s.vert_col}) {
    v.insert(v.end(), a->begin(), a->end());
  }
  v.insert(v.end(), s.tris.begin(), s.tris.end());
  AddBrush(v, s.brush.get());
}

// Surfaces are fetched with indices 1 to CountSurfaces, matching the 1-based GetSurface that the
// pass-through test also relies on.
Values MeshValues(const TMesh& m) {
  Values v = {double(m.CountSurfaces())};
  for (int i = 1; i <= m.CountSurfaces(); ++i) AddSurface(v, *m.GetSurface(i));
  AddBrush(v, m.brush.get());
  return v;
}

}  // namespace

// Fixture for the command tests; the helper it adds builds textures without touching GL.
class CommandsTest : public EngineTest {
 protected:
  // A texture object without GL names: settings only.
  static TTexturePtr Texture() {
    // Made with make_shared rather than a loader, so no GL texture names are created.
    auto t = std::make_shared<TTexture>();
    // Registered in texture_list so that FreeTexture has something to remove; the pass-through
    // test checks that removal.
    TTexture::texture_list.AddLast(t);
    return t;
  }
};

// One twin: a cube below a pivot, and a target pivot elsewhere.
struct EntityTwin {
  // Members are initialised in declaration order, so `parent` exists before `cube` is created
  // under it. Declaring `cube` first would create it with a null parent.
  TPivotPtr parent = TPivot::CreatePivot(nullptr);
  TMeshPtr cube = TMesh::CreateCube(parent.get());
  TPivotPtr target = TPivot::CreatePivot(nullptr);
  // The parent is both moved and yawed by 30 degrees, so the cube's local and global frames
  // differ. That lets the cases with global flags produce results different from their local
  // forms.
  EntityTwin() {
    parent->PositionEntity(1, 2, 3, 0);
    parent->RotateEntity(0, 30, 0, 0);
    cube->PositionEntity(0.5f, -1, 2, 0);
    target->PositionEntity(-4, 5, 6, 0);
  }
  // Compares only the cube, with its parent encoded relative to this twin's own pivot.
  Values Snapshot() const { return EntityValues(*cube, parent.get()); }
};

// Each case applies a method to one twin and the matching command to another. The resulting states
// must be equal to each other and, except for ShowEntity, must differ from a third twin that was
// left alone.
TEST_F(CommandsTest, EntityCommandsChangeWhatTheirMethodsChange) {
  const TTexturePtr tex = Texture();
  const TBrushPtr brush = TBrush::CreateBrush(10, 20, 30);
  brush->BrushFX(4);
  struct Case {
    const char* name;
    // `method` calls the member function directly; `command` calls the free function and, in most
    // cases, also checks that it returns 0.
    std::function<void(EntityTwin&)> method, command;
  };
  const Case cases[] = {
      {"PositionEntity", [](EntityTwin& t) { t.cube->PositionEntity(4, 5, 6, 0); },
       [](EntityTwin& t) { EXPECT_EQ(PositionEntity(t.cube, 4, 5, 6, 0), 0); }},
      {"PositionEntity global", [](EntityTwin& t) { t.cube->PositionEntity(4, 5, 6, 1); },
       [](EntityTwin& t) { PositionEntity(t.cube, 4, 5, 6, 1); }},
      {"MoveEntity", [](EntityTwin& t) { t.cube->MoveEntity(1, 2, 3); },
       [](EntityTwin& t) { EXPECT_EQ(MoveEntity(t.cube, 1, 2, 3), 0); }},
      {"TranslateEntity", [](EntityTwin& t) { t.cube->TranslateEntity(1, 2, 3, 1); },
       [](EntityTwin& t) { EXPECT_EQ(TranslateEntity(t.cube, 1, 2, 3, 1), 0); }},
      {"ScaleEntity", [](EntityTwin& t) { t.cube->ScaleEntity(2, 3, 4, 0); },
       [](EntityTwin& t) { EXPECT_EQ(ScaleEntity(t.cube, 2, 3, 4, 0), 0); }},
      {"RotateEntity", [](EntityTwin& t) { t.cube->RotateEntity(10, 20, 30, 1); },
       [](EntityTwin& t) { EXPECT_EQ(RotateEntity(t.cube, 10, 20, 30, 1), 0); }},
      {"TurnEntity", [](EntityTwin& t) { t.cube->TurnEntity(10, 20, 30, 0); },
       [](EntityTwin& t) { EXPECT_EQ(TurnEntity(t.cube, 10, 20, 30, 0), 0); }},
      {"PointEntity", [](EntityTwin& t) { t.cube->PointEntity(t.target.get(), 15); },
       [](EntityTwin& t) { EXPECT_EQ(PointEntity(t.cube, t.target, 15), 0); }},
      {"EntityParent", [](EntityTwin& t) { t.cube->EntityParent(t.target.get(), 1); },
       [](EntityTwin& t) { EXPECT_EQ(EntityParent(t.cube, t.target, 1), 0); }},
      {"EntityParent to none", [](EntityTwin& t) { t.cube->EntityParent(nullptr, 0); },
       [](EntityTwin& t) { EntityParent(t.cube, nullptr, 0); }},
      {"FreeEntity", [](EntityTwin& t) { t.cube->FreeEntity(); },
       [](EntityTwin& t) { EXPECT_EQ(FreeEntity(t.cube), 0); }},
      {"EntityColor", [](EntityTwin& t) { t.cube->EntityColor(51, 102, 510); },
       [](EntityTwin& t) { EXPECT_EQ(EntityColor(t.cube, 51, 102, 510), 0); }},
      {"EntityAlpha", [](EntityTwin& t) { t.cube->EntityAlpha(0.25f); },
       [](EntityTwin& t) { EXPECT_EQ(EntityAlpha(t.cube, 0.25f), 0); }},
      {"EntityShininess", [](EntityTwin& t) { t.cube->EntityShininess(0.5f); },
       [](EntityTwin& t) { EXPECT_EQ(EntityShininess(t.cube, 0.5f), 0); }},
      {"EntityTexture", [&](EntityTwin& t) { t.cube->EntityTexture(tex, 0, 2); },
       [&](EntityTwin& t) { EXPECT_EQ(EntityTexture(t.cube, tex, 0, 2), 0); }},
      {"EntityBlend", [](EntityTwin& t) { t.cube->EntityBlend(3); },
       [](EntityTwin& t) { EXPECT_EQ(EntityBlend(t.cube, 3), 0); }},
      {"EntityFX", [](EntityTwin& t) { t.cube->EntityFX(17); },
       [](EntityTwin& t) { EXPECT_EQ(EntityFX(t.cube, 17), 0); }},
      {"EntityAutoFade", [](EntityTwin& t) { t.cube->EntityAutoFade(10, 20); },
       [](EntityTwin& t) { EXPECT_EQ(EntityAutoFade(t.cube, 10, 20), 0); }},
      {"PaintEntity", [&](EntityTwin& t) { t.cube->PaintEntity(brush.get()); },
       [&](EntityTwin& t) { EXPECT_EQ(PaintEntity(t.cube, brush), 0); }},
      {"EntityOrder", [](EntityTwin& t) { t.cube->EntityOrder(-5); },
       [](EntityTwin& t) { EXPECT_EQ(EntityOrder(t.cube, -5), 0); }},
      {"HideEntity", [](EntityTwin& t) { t.cube->HideEntity(); },
       [](EntityTwin& t) { EXPECT_EQ(HideEntity(t.cube), 0); }},
      {"ShowEntity",
       [](EntityTwin& t) {
         // A new entity is already shown, so both sides hide first; otherwise ShowEntity would
         // have nothing to undo.
         t.cube->HideEntity();
         t.cube->ShowEntity();
       },
       [](EntityTwin& t) {
         HideEntity(t.cube);
         EXPECT_EQ(ShowEntity(t.cube), 0);
       }},
      {"NameEntity", [](EntityTwin& t) { t.cube->NameEntity("Cube"); },
       [](EntityTwin& t) { EXPECT_EQ(NameEntity(t.cube, "Cube"), 0); }},
      {"MeshCullRadius", [](EntityTwin& t) { t.cube->MeshCullRadius(7); },
       [](EntityTwin& t) { EXPECT_EQ(MeshCullRadius(t.cube, 7), 0); }},
  };
  // Three new twins are built for every case, so nothing one case changes can carry over into the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntityTwin untouched, by_method, by_command;
    c.method(by_method);
    c.command(by_command);
    // Shared lists such as entity_list stay between cases, but each snapshot reads only its own
    // twin's objects.
    EXPECT_EQ(by_command.Snapshot(), by_method.Snapshot());
    // ShowEntity is checked by its state after a hide, which the twin
    // without it lacks.
    if (std::string(c.name) != "ShowEntity") {
      EXPECT_NE(by_command.Snapshot(), untouched.Snapshot());
    }
  }
}

// One twin of geometry: a mesh of two surfaces (a quad and a triangle with
// a second UV set) and an empty destination mesh.
struct MeshTwin {
  // `mesh` must be declared before `quad`, whose initialiser creates a surface on it.
  TMeshPtr mesh = TMesh::CreateMesh(nullptr);
  TMeshPtr other = TMesh::CreateMesh(nullptr);
  TSurfacePtr quad = mesh->CreateSurface(nullptr);
  TSurfacePtr tri;
  MeshTwin() {
    // Each AddVertex here passes x, y, z followed by u, v; the two triangles below share vertices
    // 0 and 2.
    quad->AddVertex(0, 0, 0, 0, 0);
    quad->AddVertex(2, 0, 0, 1, 0);
    quad->AddVertex(2, 1, 1, 1, 1);
    quad->AddVertex(0, 1, 1, 0, 1);
    quad->AddTriangle(0, 1, 2);
    quad->AddTriangle(0, 2, 3);
    // The triangle's surface gets a red brush, so PaintMesh and PaintSurface have an existing
    // colour to replace.
    const TBrushPtr red = TBrush::CreateBrush(255, 0, 0);
    tri = mesh->CreateSurface(red.get());
    tri->AddVertex(0, 0, 5, 0, 0);
    tri->AddVertex(0, 3, 5, 0, 1);
    tri->AddVertex(4, 0, 5, 1, 0);
    tri->AddTriangle(0, 1, 2);
    // The trailing 1 selects the second UV set, so vert_tex_coords1 differs from vert_tex_coords0
    // for this vertex and both arrays matter in the comparison.
    tri->VertexTexCoords(2, 0.5f, 0.25f, 0, 1);
  }
  // Both meshes are captured, mesh first and then other, so a command that writes only into
  // `other` (such as CreateSurface here) is still detected.
  Values Snapshot() const {
    Values v = MeshValues(*mesh);
    const Values o = MeshValues(*other);
    v.insert(v.end(), o.begin(), o.end());
    return v;
  }
};

// Mesh commands are expected to return nullptr and most surface commands 0. AddVertex returns 4
// after four vertices, which is the new vertex's index. AddTriangle returns 3 after two triangles.
// So the two results are counted differently.
TEST_F(CommandsTest, MeshAndSurfaceCommandsChangeWhatTheirMethodsChange) {
  const TBrushPtr blue = TBrush::CreateBrush(0, 0, 255);
  struct Case {
    const char* name;
    std::function<void(MeshTwin&)> method, command;
  };
  const Case cases[] = {
      {"AddMesh", [](MeshTwin& t) { t.mesh->AddMesh(t.other.get()); },
       [](MeshTwin& t) { EXPECT_EQ(AddMesh(t.mesh, t.other), nullptr); }},
      {"FlipMesh", [](MeshTwin& t) { t.mesh->FlipMesh(); },
       [](MeshTwin& t) { EXPECT_EQ(FlipMesh(t.mesh), nullptr); }},
      {"PaintMesh", [&](MeshTwin& t) { t.mesh->PaintMesh(blue.get()); },
       [&](MeshTwin& t) { EXPECT_EQ(PaintMesh(t.mesh, blue), nullptr); }},
      {"FitMesh", [](MeshTwin& t) { t.mesh->FitMesh(-1, -1, -1, 2, 2, 2, 1); },
       [](MeshTwin& t) { EXPECT_EQ(FitMesh(t.mesh, -1, -1, -1, 2, 2, 2, 1), nullptr); }},
      {"ScaleMesh", [](MeshTwin& t) { t.mesh->ScaleMesh(2, 3, 4); },
       [](MeshTwin& t) { EXPECT_EQ(ScaleMesh(t.mesh, 2, 3, 4), nullptr); }},
      {"RotateMesh", [](MeshTwin& t) { t.mesh->RotateMesh(10, 20, 30); },
       [](MeshTwin& t) { EXPECT_EQ(RotateMesh(t.mesh, 10, 20, 30), nullptr); }},
      {"PositionMesh", [](MeshTwin& t) { t.mesh->PositionMesh(1, 2, 3); },
       [](MeshTwin& t) { EXPECT_EQ(PositionMesh(t.mesh, 1, 2, 3), nullptr); }},
      {"UpdateNormals", [](MeshTwin& t) { t.mesh->UpdateNormals(); },
       [](MeshTwin& t) { EXPECT_EQ(UpdateNormals(t.mesh), 0); }},
      {"CreateSurface", [&](MeshTwin& t) { t.other->CreateSurface(blue.get()); },
       [&](MeshTwin& t) { EXPECT_NE(CreateSurface(t.other, blue), nullptr); }},
      {"ClearSurface", [](MeshTwin& t) { t.quad->ClearSurface(0, 1); },
       [](MeshTwin& t) { EXPECT_EQ(ClearSurface(t.quad, 0, 1), 0); }},
      {"AddVertex", [](MeshTwin& t) { t.quad->AddVertex(7, 8, 9, 0.5f, 0.75f, 0); },
       [](MeshTwin& t) { EXPECT_EQ(AddVertex(t.quad, 7, 8, 9, 0.5f, 0.75f, 0), 4); }},
      {"AddTriangle", [](MeshTwin& t) { t.quad->AddTriangle(3, 2, 1); },
       [](MeshTwin& t) { EXPECT_EQ(AddTriangle(t.quad, 3, 2, 1), 3); }},
      {"VertexCoords", [](MeshTwin& t) { t.quad->VertexCoords(1, 5, 6, 7); },
       [](MeshTwin& t) { EXPECT_EQ(VertexCoords(t.quad, 1, 5, 6, 7), 0); }},
      {"VertexColor", [](MeshTwin& t) { t.quad->VertexColor(2, 255, 51, 0, 0.5f); },
       [](MeshTwin& t) { EXPECT_EQ(VertexColor(t.quad, 2, 255, 51, 0, 0.5f), 0); }},
      {"VertexNormal", [](MeshTwin& t) { t.quad->VertexNormal(3, 0, 1, 0); },
       [](MeshTwin& t) { EXPECT_EQ(VertexNormal(t.quad, 3, 0, 1, 0), 0); }},
      {"VertexTexCoords", [](MeshTwin& t) { t.quad->VertexTexCoords(0, 0.5f, 0.5f, 0, 1); },
       [](MeshTwin& t) { EXPECT_EQ(VertexTexCoords(t.quad, 0, 0.5f, 0.5f, 0, 1), 0); }},
      {"PaintSurface", [&](MeshTwin& t) { t.quad->PaintSurface(blue.get()); },
       [&](MeshTwin& t) { EXPECT_EQ(PaintSurface(t.quad, blue), 0); }},
  };
  // As in the entity test, every case gets new twins. Here the untouched check covers every case,
  // because each one changes at least one array or brush.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshTwin untouched, by_method, by_command;
    c.method(by_method);
    c.command(by_command);
    EXPECT_EQ(by_command.Snapshot(), by_method.Snapshot());
    EXPECT_NE(by_command.Snapshot(), untouched.Snapshot());
  }
}

// Settings of textures, brushes, cameras, lights and sprites.
TEST_F(CommandsTest, SettingCommandsChangeWhatTheirMethodsChange) {
  const TTexturePtr tex = Texture();
  // Texture and brush are default-constructed with make_shared and are not added to any list.
  // Camera and sprite go through their creators, as the commands' objects would.
  struct Objects {
    TTexturePtr texture = std::make_shared<TTexture>();
    TBrushPtr brush = std::make_shared<TBrush>();
    TCameraPtr camera = TCamera::CreateCamera(nullptr);
    TSpritePtr sprite = TSprite::CreateSprite(nullptr);
    // Snapshot packs texture settings, brush values, camera viewport, clear, range, projection and
    // fog values, and sprite transform values, so a setter on any of the four objects is detected.
    Values Snapshot() const {
      const TTexture& t = *texture;
      const TCamera& c = *camera;
      const TSprite& s = *sprite;
      Values v = {
          double(t.blend), double(t.coords), t.u_scale,           t.v_scale,          t.u_pos,
          t.v_pos,         t.angle,          double(t.cube_face), double(t.cube_mode)};
      AddBrush(v, brush.get());
      v.insert(v.end(), {double(c.vx), double(c.vy), double(c.vwidth), double(c.vheight), c.cls_r,
                         c.cls_g, c.cls_b, double(c.cls_color), double(c.cls_zbuffer), c.range_near,
                         c.range_far, c.zoom, double(c.proj_mode), double(c.fog_mode), c.fog_r,
                         c.fog_g, c.fog_b, c.fog_range_near, c.fog_range_far});
      v.insert(v.end(),
               {s.angle, s.scale_x, s.scale_y, s.handle_x, s.handle_y, double(s.view_mode)});
      return v;
    }
  };
  struct Case {
    const char* name;
    std::function<void(Objects&)> method, command;
  };
  const Case cases[] = {
      {"TextureBlend", [](Objects& o) { o.texture->TextureBlend(5); },
       [](Objects& o) { EXPECT_EQ(TextureBlend(o.texture, 5), 0); }},
      {"TextureCoords", [](Objects& o) { o.texture->TextureCoords(1); },
       [](Objects& o) { EXPECT_EQ(TextureCoords(o.texture, 1), 0); }},
      {"ScaleTexture", [](Objects& o) { o.texture->ScaleTexture(2, 4); },
       [](Objects& o) { EXPECT_EQ(ScaleTexture(o.texture, 2, 4), 0); }},
      {"PositionTexture", [](Objects& o) { o.texture->PositionTexture(0.25f, 0.5f); },
       [](Objects& o) { EXPECT_EQ(PositionTexture(o.texture, 0.25f, 0.5f), 0); }},
      {"RotateTexture", [](Objects& o) { o.texture->RotateTexture(45); },
       [](Objects& o) { EXPECT_EQ(RotateTexture(o.texture, 45), 0); }},
      {"SetCubeFace", [](Objects& o) { o.texture->SetCubeFace(3); },
       [](Objects& o) { EXPECT_EQ(SetCubeFace(o.texture, 3), 0); }},
      {"SetCubeMode", [](Objects& o) { o.texture->SetCubeMode(2); },
       [](Objects& o) { EXPECT_EQ(SetCubeMode(o.texture, 2), 0); }},
      {"BrushColor", [](Objects& o) { o.brush->BrushColor(255, 127.5f, 0); },
       [](Objects& o) { EXPECT_EQ(BrushColor(o.brush, 255, 127.5f, 0), 0); }},
      {"BrushAlpha", [](Objects& o) { o.brush->BrushAlpha(0.5f); },
       [](Objects& o) { EXPECT_EQ(BrushAlpha(o.brush, 0.5f), 0); }},
      {"BrushShininess", [](Objects& o) { o.brush->BrushShininess(0.75f); },
       [](Objects& o) { EXPECT_EQ(BrushShininess(o.brush, 0.75f), 0); }},
      {"BrushTexture", [&](Objects& o) { o.brush->BrushTexture(tex, 0, 7); },
       [&](Objects& o) { EXPECT_EQ(BrushTexture(o.brush, tex, 0, 7), 0); }},
      {"BrushBlend", [](Objects& o) { o.brush->BrushBlend(2); },
       [](Objects& o) { EXPECT_EQ(BrushBlend(o.brush, 2), 0); }},
      {"BrushFX", [](Objects& o) { o.brush->BrushFX(32); },
       [](Objects& o) { EXPECT_EQ(BrushFX(o.brush, 32), 0); }},
      {"CameraViewport", [](Objects& o) { o.camera->CameraViewport(10, 20, 100, 50); },
       [](Objects& o) { EXPECT_EQ(CameraViewport(o.camera, 10, 20, 100, 50), 0); }},
      {"CameraClsColor", [](Objects& o) { o.camera->CameraClsColor(255, 51, 0); },
       [](Objects& o) { EXPECT_EQ(CameraClsColor(o.camera, 255, 51, 0), 0); }},
      {"CameraClsMode", [](Objects& o) { o.camera->CameraClsMode(0, 2); },
       [](Objects& o) { EXPECT_EQ(CameraClsMode(o.camera, 0, 2), 0); }},
      {"CameraRange", [](Objects& o) { o.camera->CameraRange(0.5f, 50); },
       [](Objects& o) { EXPECT_EQ(CameraRange(o.camera, 0.5f, 50), 0); }},
      {"CameraZoom", [](Objects& o) { o.camera->CameraZoom(2); },
       [](Objects& o) { EXPECT_EQ(CameraZoom(o.camera, 2), 0); }},
      {"CameraProjMode", [](Objects& o) { o.camera->CameraProjMode(2); },
       [](Objects& o) { EXPECT_EQ(CameraProjMode(o.camera, 2), 0); }},
      {"CameraFogMode", [](Objects& o) { o.camera->CameraFogMode(1); },
       [](Objects& o) { EXPECT_EQ(CameraFogMode(o.camera, 1), 0); }},
      {"CameraFogColor", [](Objects& o) { o.camera->CameraFogColor(0, 255, 51); },
       [](Objects& o) { EXPECT_EQ(CameraFogColor(o.camera, 0, 255, 51), 0); }},
      {"CameraFogRange", [](Objects& o) { o.camera->CameraFogRange(5, 500); },
       [](Objects& o) { EXPECT_EQ(CameraFogRange(o.camera, 5, 500), 0); }},
      {"RotateSprite", [](Objects& o) { o.sprite->RotateSprite(30); },
       [](Objects& o) { EXPECT_EQ(RotateSprite(o.sprite, 30), 0); }},
      {"ScaleSprite", [](Objects& o) { o.sprite->ScaleSprite(2, 3); },
       [](Objects& o) { EXPECT_EQ(ScaleSprite(o.sprite, 2, 3), 0); }},
      {"HandleSprite", [](Objects& o) { o.sprite->HandleSprite(1, -1); },
       [](Objects& o) { EXPECT_EQ(HandleSprite(o.sprite, 1, -1), 0); }},
      {"SpriteViewMode", [](Objects& o) { o.sprite->SpriteViewMode(2); },
       [](Objects& o) { EXPECT_EQ(SpriteViewMode(o.sprite, 2), 0); }},
  };
  // A new Objects is built per twin, so each case starts from default settings.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Objects untouched, by_method, by_command;
    c.method(by_method);
    c.command(by_command);
    EXPECT_EQ(by_command.Snapshot(), by_method.Snapshot());
    EXPECT_NE(by_command.Snapshot(), untouched.Snapshot());
  }
}

// These checks read the stored fields directly rather than comparing with a twin, because the
// stored forms differ from the arguments passed in.
TEST_F(CommandsTest, LightSettersForward) {
  // Lights touch GL lights only when made and drawn; their fields are plain.
  const TLightPtr light = CreateLight(3, nullptr);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->light_type, 3);
  EXPECT_EQ(LightRange(light, 50), 0);
  // The range is stored as its reciprocal: 1 / 50 = 0.02.
  EXPECT_FLOAT_EQ(light->range, 0.02f);  // 1 / 50
  EXPECT_EQ(LightColor(light, 255, 51, 0), 0);
  // Colour components are scaled into 0 to 1 by dividing by 255.
  EXPECT_FLOAT_EQ(light->green, 0.2f);  // 51 / 255
  EXPECT_EQ(LightConeAngles(light, 30, 60), 0);
  // Both cone angles are stored halved: 30 becomes 15 and 60 becomes 30.
  EXPECT_FLOAT_EQ(light->inner_ang, 15.0f);
  EXPECT_FLOAT_EQ(light->outer_ang, 30.0f);
}

// Checks that the query commands return exactly what the underlying methods compute.
TEST_F(CommandsTest, ResultsPassThrough) {
  const TPivotPtr root = CreatePivot(nullptr);
  const TMeshPtr cube = CreateCube(root);
  NameEntity(cube, "Box");
  PositionEntity(root, 0, 0, 10, 0);
  PositionEntity(cube, 3, 4, 0, 0);
  // Entity queries: the cube sits at (3, 4, 10), 5 from the root.
  EXPECT_EQ(GetParent(cube), root);
  EXPECT_EQ(CountChildren(root), 1);
  EXPECT_EQ(GetChild(root, 1), cube);
  EXPECT_EQ(GetChild(root, 2), nullptr);
  EXPECT_EQ(FindChild(root, "Box"), cube);
  // Globally the cube is at the root's z of 10 plus its own 0. Locally its x is the 3 it was
  // given.
  EXPECT_FLOAT_EQ(EntityZ(cube, 1), 10.0f);
  EXPECT_FLOAT_EQ(EntityX(cube, 0), 3.0f);
  // The offset from the root is (3, 4, 0), so the distance is sqrt(9 + 16) = 5.
  EXPECT_FLOAT_EQ(EntityDistance(root, cube), 5.0f);
  // Element (3, 2) holds the global z translation: 10 stored as -10.
  EXPECT_FLOAT_EQ(GetMatElement(cube, 3, 2), -10.0f);  // z stored negated
  EXPECT_EQ(EntityName(cube), "Box");
  EXPECT_EQ(EntityClass(cube), "Mesh");
  // A target straight right of the root: yaw -90 (left-handed, +x at -90).
  const TPivotPtr right = CreatePivot(nullptr);
  PositionEntity(right, 1, 0, 10, 0);
  EXPECT_FLOAT_EQ(DeltaYaw(root, right), -90.0f);
  // Straight up gives a pitch of -90, the same sign convention as the yaw.
  EXPECT_FLOAT_EQ(VectorYaw(1, 0, 0), -90.0f);
  EXPECT_FLOAT_EQ(VectorPitch(0, 1, 0), -90.0f);
  // The point (1, 0, 0) in the cube's space becomes (3 + 1, 4, 10) globally, since neither the
  // cube nor the root is rotated. The result is read through TFormedX and TFormedZ.
  EXPECT_EQ(TFormPoint(1, 0, 0, cube, nullptr), 0);
  EXPECT_FLOAT_EQ(TFormedX(), 4.0f);
  EXPECT_FLOAT_EQ(TFormedZ(), 10.0f);

  // Copies run the class's own CopyEntity.
  const TEntityPtr copy = CopyEntity(cube, nullptr);
  // dynamic_cast confirms that the copy's real type is TMesh, not just that it is named "Mesh".
  ASSERT_NE(dynamic_cast<TMesh*>(copy.get()), nullptr);
  EXPECT_EQ(EntityClass(copy), "Mesh");
  const TCameraPtr camera = CreateCamera(nullptr);
  EXPECT_NE(dynamic_cast<TCamera*>(CopyEntity(camera, nullptr).get()), nullptr);
  // The original camera plus its copy gives two cameras in the list.
  EXPECT_EQ(TCamera::camera_list.Count(), 2);
  // ...and their own FreeEntity: a camera leaves the camera list.
  FreeEntity(camera);
  EXPECT_EQ(TCamera::camera_list.Count(), 1);
  EXPECT_FALSE(TCamera::camera_list.Contains(camera.get()));

  // Meshes and surfaces: a cube is 2 wide, 24 vertices and 12 triangles.
  EXPECT_FLOAT_EQ(MeshWidth(cube), 2.0f);
  EXPECT_EQ(CountSurfaces(cube), 1);
  const TSurfacePtr s = GetSurface(cube, 1);
  EXPECT_EQ(CountVertices(s), 24);
  EXPECT_EQ(CountTriangles(s), 12);
  // An index past the last surface gives nullptr rather than failing.
  EXPECT_EQ(GetSurface(cube, 2), nullptr);
  // Looking up the cube's only surface by its own brush returns that same surface.
  EXPECT_EQ(FindSurface(cube, s->brush), s);
  EXPECT_FLOAT_EQ(VertexX(s, 0), s->VertexX(0));
  EXPECT_EQ(TriangleVertex(s, 11, 2), s->TriangleVertex(11, 2));
  EXPECT_EQ(CreateSphere(1, nullptr), nullptr);  // the builder's own refusal
  EXPECT_EQ(CreateSphere(8, nullptr)->class_name, "Mesh");

  // Brushes come back as copies.
  EntityColor(cube, 255, 0, 0);
  const TBrushPtr entity_brush = GetEntityBrush(cube);
  ASSERT_NE(entity_brush, nullptr);
  // The pointer differs from the entity's own brush, but the values match: green is 0 after
  // EntityColor(255, 0, 0).
  EXPECT_NE(entity_brush, cube->brush);
  EXPECT_FLOAT_EQ(entity_brush->green, 0.0f);
  EXPECT_NE(GetSurfaceBrush(s), s->brush);
  const TTexturePtr tex = Texture();
  BrushTexture(entity_brush, tex, 0, 1);
  // A texture set with last argument 1 is read back by GetBrushTexture with index 1.
  EXPECT_EQ(GetBrushTexture(entity_brush, 1), tex);
  // FreeTexture returns nullptr and removes the texture that Texture() registered in texture_list.
  EXPECT_EQ(FreeTexture(tex), nullptr);
  EXPECT_FALSE(TTexture::texture_list.Contains(tex.get()));
  // Brush colours are stored scaled into 0 to 1, so 255 becomes 1.
  EXPECT_EQ(CreateBrush(255, 0, 0)->red, 1.0f);
  // A missing file gives nullptr.
  EXPECT_EQ(LoadTexture("no such texture.png", 1), nullptr);
}

// The projected values are static members of TCamera, so the commands read them with no camera and
// no projection call.
TEST_F(CommandsTest, ProjectedValuesAreTheSharedOnes) {
  TCamera::projected_x = 12.5f;
  TCamera::projected_y = -3.0f;
  TCamera::projected_z = 0.25f;
  EXPECT_FLOAT_EQ(ProjectedX(), 12.5f);
  EXPECT_FLOAT_EQ(ProjectedY(), -3.0f);
  EXPECT_FLOAT_EQ(ProjectedZ(), 0.25f);
}

// The camera's value truncated toward zero. With planes set by hand (five
// far away, the near plane (0, 0, 0, d0)), a pivot of radius 0 gets the
// value d0 + 0 from the near plane; a side plane with d0 = -1 rejects it.
TEST_F(CommandsTest, EntityInViewTruncatesTheCamerasValue) {
  const TCameraPtr camera = CreateCamera(nullptr);
  const TPivotPtr pivot = CreatePivot(nullptr);
  struct Case {
    float side_d, near_d;
    int expected;
  } cases[] = {
      {1000, 0.5f, 0}, {1000, 0.999f, 0}, {1000, 1.0f, 1}, {1000, 2.75f, 2}, {-1, 2.75f, 0}};
  for (const Case& c : cases) {
    // The comma operator zeroes each plane's normal and sets its d to side_d for every plane. The
    // near plane is overwritten afterwards, so this order must be kept.
    for (auto& plane : camera->frustum) plane[0] = plane[1] = plane[2] = 0, plane[3] = c.side_d;
    camera->frustum[5][3] = c.near_d;
    EXPECT_EQ(EntityInView(pivot, camera), c.expected) << c.side_d << " " << c.near_d;
  }
  // A null entity or a null camera gives 0.
  EXPECT_EQ(EntityInView(nullptr, camera), 0);
  EXPECT_EQ(EntityInView(pivot, nullptr), 0);
}

TEST_F(CommandsTest, TextureAndPaintCommandsLeaveOtherEntitiesAlone) {
  const TTexturePtr tex = Texture();
  const TBrushPtr red = CreateBrush(255, 0, 0);
  // A pivot and a camera are entities that are not meshes, so both commands must leave their
  // brushes untouched.
  const std::vector<TEntityPtr> others = {CreatePivot(nullptr), CreateCamera(nullptr)};
  for (const TEntityPtr& e : others) {
    SCOPED_TRACE(e->class_name);
    EXPECT_EQ(EntityTexture(e, tex, 0, 0), 0);
    EXPECT_EQ(PaintEntity(e, red), 0);
    // The brush keeps its defaults: no texture, no texture count, and green still 1, unaffected by
    // the red brush.
    EXPECT_EQ(e->brush->tex[0], nullptr);
    EXPECT_EQ(e->brush->no_texs, 0);
    EXPECT_FLOAT_EQ(e->brush->green, 1.0f);
  }
  // Meshes and sprites (a kind of mesh) take them.
  const std::vector<TEntityPtr> meshes = {CreateCube(nullptr), CreateSprite(nullptr)};
  for (const TEntityPtr& e : meshes) {
    SCOPED_TRACE(e->class_name);
    EntityTexture(e, tex, 0, 0);
    // The texture lands in slot 0, and painting red sets green to 0.
    EXPECT_EQ(e->brush->tex[0], tex);
    PaintEntity(e, red);
    EXPECT_FLOAT_EQ(e->brush->green, 0.0f);
  }
}

TEST_F(CommandsTest, NullHandlesDoNothing) {
  const TMeshPtr cube = CreateCube(nullptr);
  // The cube's state and the entity count are recorded first. Every null call below must leave
  // both unchanged.
  const Values before = EntityValues(*cube, nullptr);
  const int entities = TEntity::entity_list.Count();

  EXPECT_EQ(PositionEntity(nullptr, 1, 2, 3, 0), 0);
  EXPECT_EQ(PointEntity(cube, nullptr, 0), 0);
  EXPECT_EQ(PointEntity(nullptr, cube, 0), 0);
  EXPECT_EQ(EntityParent(nullptr, cube, 0), 0);
  EXPECT_EQ(GetParent(nullptr), nullptr);
  EXPECT_EQ(GetChild(nullptr, 1), nullptr);
  EXPECT_EQ(CountChildren(nullptr), 0);
  EXPECT_EQ(EntityX(nullptr, 1), 0.0f);
  EXPECT_EQ(EntityDistance(nullptr, cube), 0.0f);
  // Copying a null entity returns nullptr, even when a parent is given.
  EXPECT_EQ(CopyEntity(nullptr, cube), nullptr);
  EXPECT_EQ(FreeEntity(nullptr), 0);
  EXPECT_EQ(EntityColor(nullptr, 1, 2, 3), 0);
  EXPECT_EQ(EntityTexture(nullptr, nullptr, 0, 0), 0);
  // A null brush leaves the cube's existing brush unchanged; the final snapshot compares it.
  EXPECT_EQ(PaintEntity(cube, nullptr), 0);
  EXPECT_EQ(EntityName(nullptr), "");
  EXPECT_EQ(EntityClass(nullptr), "");
  EXPECT_EQ(GetEntityBrush(nullptr), nullptr);

  EXPECT_EQ(CopyMesh(nullptr, nullptr), nullptr);
  EXPECT_EQ(AddMesh(nullptr, cube), nullptr);
  EXPECT_EQ(AddMesh(cube, nullptr), nullptr);
  EXPECT_EQ(FlipMesh(nullptr), nullptr);
  EXPECT_EQ(UpdateNormals(nullptr), 0);
  EXPECT_EQ(CreateSurface(nullptr, nullptr), nullptr);
  EXPECT_EQ(MeshWidth(nullptr), 0.0f);
  EXPECT_EQ(GetSurface(nullptr, 1), nullptr);
  EXPECT_EQ(AddVertex(nullptr, 1, 2, 3, 0, 0, 0), 0);
  EXPECT_EQ(AddTriangle(nullptr, 0, 1, 2), 0);
  EXPECT_EQ(VertexColor(nullptr, 0, 1, 2, 3, 1), 0);
  EXPECT_EQ(VertexU(nullptr, 0, 0), 0.0f);
  EXPECT_EQ(GetSurfaceBrush(nullptr), nullptr);

  EXPECT_EQ(FreeTexture(nullptr), nullptr);
  EXPECT_EQ(TextureWidth(nullptr), 0);
  EXPECT_EQ(TextureName(nullptr), "");
  EXPECT_EQ(GetBrushTexture(nullptr, 0), nullptr);
  EXPECT_EQ(BrushTexture(nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(BackBufferToTex(nullptr, 0, 0), 0);

  EXPECT_EQ(CameraRange(nullptr, 1, 2), 0);
  EXPECT_EQ(CameraProject(nullptr, 1, 2, 3), 0);
  EXPECT_EQ(LightColor(nullptr, 1, 2, 3), 0);
  EXPECT_EQ(ScaleSprite(nullptr, 1, 2), 0);

  // Proves that none of the null calls changed the cube, including calls such as PointEntity(cube,
  // nullptr) that name it.
  EXPECT_EQ(EntityValues(*cube, nullptr), before);
  // No command created or freed an entity.
  EXPECT_EQ(TEntity::entity_list.Count(), entities);
}
