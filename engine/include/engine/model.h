#pragma once
// TModel: the reader of B3D model files ("BB3D" chunk files). It builds the
// textures, brushes, the hierarchy of meshes and plain nodes, and for
// animated models the bones with their keys and the per-vertex bone weights
// that the file describes.
//
// While a model loads, the current directory is the model's folder, so that
// texture names resolve relative to it; it is restored afterwards.
//
// Bad files never take the process down: a file that cannot be opened, is
// not a B3D file, ends inside a chunk's fields, refers to vertices it does
// not have, nests nodes more than 100 deep, makes more than 16384 entities,
// or asks for more memory or work than a model may take (see model.cpp)
// fails cleanly: nothing it made is left in the engine's lists, null is
// returned, TModel::last_error says why and the reason goes to standard
// error. Texture files that cannot be found only leave their layers empty;
// brush and texture ids the file does not have paint nothing, and keys for
// frames outside the animation are dropped.

#include <memory>
#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/mesh.h"
#include "platform/byte_stream.h"

class TModel {
 public:
  // What a load made: the root entity (a mesh or a bone), and every entity
  // made without a parent (the root and any further top-level nodes).
  struct Result {
    TEntityPtr root;
    std::vector<TEntityPtr> top_level;
    std::vector<TEntityPtr> entities;  // everything the load made, in order
    bool ok = false;
  };

  // The reason of the last failed load ("File not found", "Invalid b3d
  // file", "Invalid b3d file version", ...); "" after a load that worked.
  static std::string last_error;

  // Reads the model below `parent` (the root is attached to it unless it is
  // a bone). Returns the root mesh; null when the root is a bone, when the
  // file has no nodes, or when the load fails.
  static TMeshPtr LoadAnimB3D(const std::string& file, TEntity* parent);
  // The same load, returning the root whatever its class and the top-level
  // entities; `ok` false (and nothing made) when it fails.
  static Result LoadB3D(const std::string& file, TEntity* parent);

  // Takes the entities of a load out of the engine's list and hierarchy and
  // drops what they hold, as FreeEntity would, in constant time each (so
  // that a model of many entities goes in linear time). Only for entities
  // made by LoadB3D that were not re-parented or re-listed since.
  static void ReleaseEntities(const std::vector<TEntityPtr>& entities);

  // Cuts a surface's vertex arrays down to the pool range vmin..vmax that
  // its triangles use and renumbers the triangles from vmin; vmin and vmax
  // keep the pool's numbering. Nothing for a surface without triangles.
  // Returns 0.
  static int TrimVerts(TSurface& surface);
  // Bytes up to a zero byte (not included); at the end of the stream it
  // stops there, with the stream's failure flag set.
  static std::string b3dReadString(platform::ByteStream& stream);
  // The next four bytes as text without consuming them (fewer at the end).
  static std::string ReadTag(platform::ByteStream& stream);
  // 1 when `text` is one of the nine chunk tags the reader knows, else 0.
  static int NewTag(const std::string& text);
};
