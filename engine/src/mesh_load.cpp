// Loading model files into meshes, and folding a hierarchy into one mesh.

#include "engine/mesh.h"
#include "engine/model.h"
#include "platform/files.h"

namespace {

// ".3ds" at the very end (case-sensitive) turns every ".3ds" into ".b3d".
std::string ModelFileName(const std::string& file) {
  static const std::string kOld = ".3ds";
  static const std::string kNew = ".b3d";
  if (file.size() < kOld.size() || file.compare(file.size() - kOld.size(), kOld.size(), kOld) != 0) {
    return file;
  }
  std::string out = file;
  for (size_t at = out.find(kOld); at != std::string::npos; at = out.find(kOld, at + kNew.size())) {
    out.replace(at, kOld.size(), kNew);
  }
  return out;
}

}  // namespace

TMeshPtr TMesh::LoadAnimMesh(const std::string& file, TEntity* parent) {
  const std::string name = ModelFileName(file);
  // Anything but a regular file (a FIFO would block the reader) is missing.
  if (platform::FileType(name) != platform::kFileRegular) return CreateCube(nullptr);
  return TModel::LoadAnimB3D(name, parent);
}

TMeshPtr TMesh::LoadMesh(const std::string& file, TEntity* parent) {
  const std::string name = ModelFileName(file);
  TMeshPtr result;
  if (platform::FileType(name) != platform::kFileRegular) {
    TMeshPtr m = CreateCube(nullptr);
    m->HideEntity();
    result = m->CollapseAnimMesh(nullptr);
    m->FreeEntity();
  } else {
    TModel::Result loaded = TModel::LoadB3D(name, nullptr);
    if (!loaded.ok) return nullptr;
    if (!loaded.root) return nullptr;  // a file without nodes
    loaded.root->HideEntity();
    // The root's hierarchy first, then any further top-level nodes, so that
    // nothing of the file is left behind in the scene.
    result = std::make_shared<TMesh>();
    for (const TEntityPtr& top : loaded.top_level) {
      if (auto m = std::dynamic_pointer_cast<TMesh>(top)) {
        m->CollapseAnimMesh(result);
      } else {
        CollapseChildren(top.get(), result);  // a bone has no geometry of its own
      }
    }
    TModel::ReleaseEntities(loaded.entities);
  }
  result->InitCreated("Mesh", parent);
  return result;
}

TMeshPtr TMesh::CollapseAnimMesh(TMeshPtr mesh) {
  if (!mesh) mesh = std::make_shared<TMesh>();  // bare: no parent, in no list
  TransformMesh(mat);
  AddMesh(mesh.get());
  return CollapseChildren(this, mesh);
}

TMeshPtr TMesh::CollapseChildren(TEntity* entity, const TMeshPtr& mesh) {
  if (!entity || !mesh) return mesh;
  for (const TEntityPtr& child : entity->child_list) {
    if (auto* m = dynamic_cast<TMesh*>(child.get())) {
      m->TransformMesh(m->mat);
      m->AddMesh(mesh.get());
    }
    CollapseChildren(child.get(), mesh);
  }
  return mesh;
}
