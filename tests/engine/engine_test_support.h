#pragma once
// Shared helpers of the engine tests.

#include <gtest/gtest.h>

#include <vector>

#include "engine/entity.h"
#include "engine/texture.h"

// Frees every entity and forgets every texture and filter, so that each test
// starts from an empty engine whatever ran before it in the process.
inline void ResetEngineLists() {
  std::vector<TEntityPtr> all;
  for (const TEntityPtr& e : TEntity::entity_list) all.push_back(e);
  for (const TEntityPtr& e : all) e->FreeEntity();
  TTexture::texture_list.Clear();
  TTexture::filter_list.Clear();
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineLists(); }
  void TearDown() override { ResetEngineLists(); }
};

#define EXPECT_VEC3_NEAR(x, y, z, ex, ey, ez, tol) \
  do {                                             \
    EXPECT_NEAR((x), (ex), (tol));                 \
    EXPECT_NEAR((y), (ey), (tol));                 \
    EXPECT_NEAR((z), (ez), (tol));                 \
  } while (0)
