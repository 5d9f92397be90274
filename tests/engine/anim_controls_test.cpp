// Entity animation controls and the animation step of the world update:
// starting sequences, posing by hand, cutting and appending sequences, and
// the loop, ping-pong, once and stop modes with transitions.
//
// The rigs' bone has a position key x = frame on every frame, so the bone's
// posed x reads back the frame that was posed.

#include <gtest/gtest.h>

#include <vector>

#include "anim_rig.h"
#include "b3d_fixture.h"
#include "engine/commands_anim.h"
#include "engine/global.h"
#include "engine/model.h"
#include "engine/pivot.h"

namespace {

constexpr float kTol = 1e-4f;

// One update of every animated entity at `speed`; returns the posed frame
// (the bone's position, which blends set too, unlike kx).
float Step(const TBonePtr& bone, float speed = 1.0f) {
  TGlobal::UpdateEntityAnims(speed);
  return bone->px;
}

}  // namespace

class AnimControlsTest : public B3dTest {};

TEST_F(AnimControlsTest, AnimateStartsASequenceOrATransition) {
  TMeshPtr m = FrameRig(30, nullptr);
  EXPECT_EQ(m->ExtractAnimSeq(5, 8, 0), 1);
  EXPECT_EQ(m->ExtractAnimSeq(10, 20, 0), 2);
  EXPECT_EQ(m->Animate(1, 0.5f, 2, 0), 0);
  EXPECT_FLOAT_EQ(m->anim_time, 10.0f);
  EXPECT_EQ(m->anim_update, 1);
  EXPECT_EQ(m->AnimSeq(), 2);
  EXPECT_EQ(m->AnimLength(), 10);
  EXPECT_EQ(m->Animating(), 1);
  EXPECT_FLOAT_EQ(m->AnimTime(), 0.0f);
  m->anim_time = 13.0f;
  EXPECT_FLOAT_EQ(m->AnimTime(), 3.0f);

  m->Animate(1, 0.5f, 2, 10);
  EXPECT_FLOAT_EQ(m->anim_time, 0.0f);
  EXPECT_EQ(m->anim_trans, 10);
  EXPECT_EQ(m->Animating(), 1);
  m->anim_time = 0.5f;
  EXPECT_FLOAT_EQ(m->AnimTime(), 0.0f) << "0 while the transition runs";

  m->Animate(0, 1, 1, 0);
  EXPECT_EQ(m->Animating(), 0);
  EXPECT_FLOAT_EQ(m->AnimTime(), 0.0f) << "stopped";

  // A sequence the entity lacks changes nothing.
  m->Animate(3, 2, 7, 0);
  EXPECT_EQ(m->AnimSeq(), 1);
  EXPECT_EQ(m->anim_mode, 0);
}

TEST_F(AnimControlsTest, SetAnimTimeWrapsIntoTheSequenceAndPoses) {
  struct Case {
    float time;
    int first, last;
    float frame;
  };
  // Sequence 0..10: 25 - 10 - 10 = 5; -3 + 10 = 7; 10 stays (not above
  // last); 20 - 10 = 10. Sequence 20..30: 2 + 20 = 22.
  const Case cases[] = {
      {25, 0, 10, 5}, {-3, 0, 10, 7}, {10, 0, 10, 10}, {20, 0, 10, 10}, {0, 0, 10, 0},
      {2.5f, 0, 10, 2.5f}, {2, 20, 30, 22}, {-1, 20, 30, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "time " << c.time << " in " << c.first << ".." << c.last);
    TBonePtr bone;
    TMeshPtr m = FrameRig(30, &bone);
    int seq = 0;
    if (c.first != 0 || c.last != 30) seq = m->ExtractAnimSeq(c.first, c.last, 0);
    m->Animate(1, 1, seq, 0);
    EXPECT_EQ(m->SetAnimTime(c.time, seq), 0);
    EXPECT_NEAR(bone->kx, c.frame, kTol);
    EXPECT_NEAR(m->anim_time, c.frame, kTol);
    EXPECT_NEAR(m->AnimTime(), c.frame - static_cast<float>(c.first), kTol);
    EXPECT_EQ(m->anim_mode, -1);
    EXPECT_EQ(m->anim_update, 0);
    EXPECT_EQ(m->Animating(), 0);
    ResetEngineLists();
  }
}

TEST_F(AnimControlsTest, SetAnimTimeWithAnEnormousTimeStillReturns) {
  TBonePtr bone;
  TMeshPtr m = FrameRig(10, &bone);
  m->SetAnimTime(1e30f, 0);  // subtracting 10 no longer changes the time
  EXPECT_NEAR(bone->kx, 10, kTol);
  m->SetAnimTime(-1e30f, 0);
  EXPECT_NEAR(bone->kx, 0, kTol);
}

TEST_F(AnimControlsTest, ExtractAnimSeqCountsFromItsSequence) {
  TMeshPtr m = FrameRig(40, nullptr);
  EXPECT_EQ(m->ExtractAnimSeq(0, 10, 0), 1);
  EXPECT_EQ(m->ExtractAnimSeq(2, 4, 1), 2);
  EXPECT_EQ(m->anim_seqs_first[2], 2);
  EXPECT_EQ(m->anim_seqs_last[2], 4);
  EXPECT_EQ(m->ExtractAnimSeq(20, 30, 0), 3);
  EXPECT_EQ(m->ExtractAnimSeq(2, 4, 3), 4);
  EXPECT_EQ(m->anim_seqs_first[4], 22);
  EXPECT_EQ(m->anim_seqs_last[4], 24);
  EXPECT_EQ(m->no_seqs, 4);
  EXPECT_EQ(m->anim_seqs_first.size(), 5u);
  // From a sequence that does not exist: nothing.
  EXPECT_EQ(m->ExtractAnimSeq(0, 1, 9), 0);
  EXPECT_EQ(m->no_seqs, 4);
  m->Animate(1, 1, 4, 0);
  EXPECT_EQ(m->AnimLength(), 2);
}

TEST_F(AnimControlsTest, WorldUpdateStepsEachMode) {
  struct Case {
    const char* what;
    int mode;
    float speed;
    float start;
    int dir;
    std::vector<float> posed;
    float end_time;
    int end_update;
  };
  // Frames 0..10. Loop, step 3: 0 3 6 9, then 12 -> 0 + (12 - 10) = 2.
  // Ping-pong, step 3 from 9 forward: 9 -> 12 -> back to 9, turn, 6 in the
  // same update; then 3, 0; from 0 -> -3 -> back to 0, turn forward, so 0
  // is posed again. From 1 backward: -2 -> 1, turn, 1 posed again, then 4.
  // Once, step 4 from 8: 12 -> 10 and mode 0; 10 is posed once more, then
  // the entity stops (its pose stays).
  // Stop: the first frame is posed once.
  const Case cases[] = {
      {"loop", 1, 3, 0, 1, {0, 3, 6, 9, 2}, 5, 1},
      {"ping-pong top", 2, 3, 9, 1, {9, 6, 3, 0, 0}, 3, 1},
      {"ping-pong bottom", 2, 3, 1, -1, {1, 1}, 4, 1},
      {"once", 3, 4, 8, 1, {8, 10, 10}, 10, 0},
      {"stop", 0, 3, 0, 1, {0, 0}, 0, 0},
      {"loop exactly on last", 1, 5, 5, 1, {5, 10, 5}, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBonePtr bone;
    TMeshPtr m = FrameRig(10, &bone);
    m->Animate(c.mode, c.speed, 0, 0);
    m->anim_time = c.start;
    m->anim_dir = c.dir;
    for (size_t i = 0; i < c.posed.size(); ++i) {
      EXPECT_NEAR(Step(bone), c.posed[i], kTol) << "update " << i;
    }
    EXPECT_NEAR(m->anim_time, c.end_time, kTol);
    EXPECT_EQ(m->anim_update, c.end_update);
    ResetEngineLists();
  }
}

TEST_F(AnimControlsTest, WorldUpdateScalesBySpeedAndSkipsTheUnanimated) {
  TBonePtr bone;
  TMeshPtr m = FrameRig(10, &bone);
  m->Animate(1, 2, 0, 0);
  EXPECT_NEAR(Step(bone, 0.0f), 0, kTol);
  EXPECT_NEAR(Step(bone, 0.0f), 0, kTol) << "speed 0 poses without advancing";
  EXPECT_NEAR(Step(bone, 1.5f), 0, kTol);
  EXPECT_NEAR(m->anim_time, 3.0f, kTol);

  // anim 0: never posed, whatever its mode.
  TBonePtr other;
  TMeshPtr still = FrameRig(10, &other);
  still->Animate(1, 1, 0, 0);
  still->anim = 0;
  other->kx = -5;
  Step(bone);
  EXPECT_FLOAT_EQ(other->kx, -5);
  EXPECT_FLOAT_EQ(still->anim_time, 0);

  // The world update runs the same step after its collision pass: time 5
  // (3 + 2 from the step above) is posed.
  TGlobal::UpdateWorld(1);
  EXPECT_NEAR(bone->kx, 5.0f, kTol);
  EXPECT_NEAR(m->anim_time, 7.0f, kTol);
}

// Transition of 4 updates into sequence 5..8 from a pose at frame 0:
// progress 1/3, 2/3, 1 toward the first key (x 5): x 5/3, 10/3, 5; then
// play starts at the sequence's first frame: 5, 6.
TEST_F(AnimControlsTest, TransitionBlendsThenPlays) {
  TBonePtr bone;
  TMeshPtr m = FrameRig(10, &bone);
  const int seq = m->ExtractAnimSeq(5, 8, 0);
  m->SetAnimTime(0, 0);
  m->Animate(1, 1, seq, 4);
  const float want[5] = {5.0f / 3.0f, 10.0f / 3.0f, 5, 5, 6};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(Step(bone), want[i], kTol) << "update " << i;
    if (i < 2) {
      EXPECT_EQ(m->Animating(), 1);
      EXPECT_FLOAT_EQ(m->AnimTime(), 0.0f);
    }
  }
  // A transition of 1 has no blending update: play starts from time 0,
  // which the sequence clamps to its first frame.
  m->Animate(1, 1, seq, 1);
  EXPECT_NEAR(Step(bone), 5, kTol);
  EXPECT_NEAR(m->anim_time, 1, kTol);
}

// A 30-frame model takes the 10-frame animation of another file as
// sequence 30..40; the bone with a namesake gets its keys from frame 30 on.
TEST_F(AnimControlsTest, LoadAnimSeqAppendsAnotherFilesAnimation) {
  auto model = [](int frames, float base, bool with_tail) {
    B3dWriter w;
    w.Header().Node("root").Begin("MESH").Int(-1).Vrts({0, 0, 0}).Tris(-1, {0, 0, 0}).End();
    w.Begin("ANIM").Ints({0, frames}).Float(30).End();
    w.Node("hip").Begin("BONE").End();
    w.Begin("KEYS").Int(1).Int(0).Floats({base, 0, 0}).Int(frames).Floats({base + frames, 0, 0}).End();
    w.End();
    if (with_tail) w.Node("tail").Begin("BONE").End().Begin("KEYS").Int(1).Int(1).Floats({7, 0, 0}).End();
    w.EndAll();
    return w;
  };
  TMeshPtr m = TMesh::LoadAnimMesh(Write(model(30, 0, true), "walk.b3d"), nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->bones.size(), 2u);
  const std::string run = Write(model(10, 100, false), "run.b3d");
  const int listed = TEntity::entity_list.Count();

  EXPECT_EQ(m->LoadAnimSeq(run), 1);
  EXPECT_EQ(TEntity::entity_list.Count(), listed) << "the loaded model is freed";
  EXPECT_EQ(m->anim_seqs_first[1], 30);
  EXPECT_EQ(m->anim_seqs_last[1], 40);
  EXPECT_EQ(m->anim_seqs_last[0], 40);
  const TAnimationKeys& hip = *m->bones[0]->keys;
  EXPECT_EQ(hip.frames, 40);
  ASSERT_EQ(hip.flags.size(), 41u);
  EXPECT_EQ(hip.flags[30], 1);
  EXPECT_FLOAT_EQ(hip.px[30], 100.0f);  // the run's frame 0 replaced the walk's frame 30
  EXPECT_FLOAT_EQ(hip.px[40], 110.0f);
  EXPECT_FLOAT_EQ(hip.px[0], 0.0f);
  EXPECT_EQ(m->bones[1]->keys->flags.size(), 31u) << "no namesake: keys unchanged";

  // Frame 5 of the new sequence is frame 35: halfway from 100 to 110.
  m->SetAnimTime(5, 1);
  EXPECT_NEAR(m->bones[0]->kx, 105.0f, kTol);
}

TEST_F(AnimControlsTest, LoadAnimSeqRefusesWhatHasNoAnimation) {
  B3dWriter still;
  still.Header().Node("root").Begin("MESH").Int(-1).EndAll();
  const std::string path = Write(still, "still.b3d");
  TBonePtr bone;
  TMeshPtr m = FrameRig(10, &bone);
  const int listed = TEntity::entity_list.Count();
  EXPECT_EQ(m->LoadAnimSeq((dir_ / "missing.b3d").string()), 0);
  EXPECT_EQ(m->LoadAnimSeq(path), 0);
  EXPECT_EQ(TEntity::entity_list.Count(), listed);
  TPivotPtr pivot = TPivot::CreatePivot(nullptr);
  EXPECT_EQ(pivot->LoadAnimSeq(path), 0);
  EXPECT_EQ(m->no_seqs, 0);
  EXPECT_EQ(m->anim_seqs_last[0], 10);
}

TEST_F(AnimControlsTest, CommandsForwardAndNullGivesZero) {
  TBonePtr bone;
  TMeshPtr m = FrameRig(10, &bone);
  EXPECT_EQ(ExtractAnimSeq(m, 2, 6, 0), 1);
  EXPECT_EQ(Animate(m, 1, 1, 1, 0), 0);
  EXPECT_EQ(AnimSeq(m), 1);
  EXPECT_EQ(AnimLength(m), 4);
  EXPECT_EQ(Animating(m), 1);
  EXPECT_EQ(SetAnimTime(m, 3, 1), 0);
  EXPECT_NEAR(bone->kx, 5, kTol);
  EXPECT_FLOAT_EQ(AnimTime(m), 3.0f);
  EXPECT_EQ(Animate(nullptr, 1, 1, 0, 0), 0);
  EXPECT_EQ(SetAnimTime(nullptr, 1, 0), 0);
  EXPECT_EQ(AnimSeq(nullptr), 0);
  EXPECT_EQ(AnimLength(nullptr), 0);
  EXPECT_FLOAT_EQ(AnimTime(nullptr), 0.0f);
  EXPECT_EQ(Animating(nullptr), 0);
  EXPECT_EQ(ExtractAnimSeq(nullptr, 0, 1, 0), 0);
}
