// Keyframe clips: sampling each kind of track, loop and once, stopping, and the template kind.

#include "platform/tween/Animation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tests/platform/core/HostFixture.h"

namespace host {
namespace {

// The Animation component sits on the root, so a track with an empty path drives the root and the
// path "Badge" drives the child. An alpha track writes the CanvasGroup on the root and the image
// colour's alpha on the child. The raw pointers stay usable while the root is held and the child
// has not been destroyed.
class AnimationTest : public testing_host::HostTest {
 protected:
  // An eighth of a second is exact in binary, so 4 frames add up to exactly 0.5 s and clips end on
  // the expected frame.
  static constexpr float kFrame = 0.125f;

  void SetUp() override {
    HostTest::SetUp();
    root = Node::CreateUI("Root");
    child = Node::Create("Badge", root.get(), true).get();
    image = child->AddComponent<Image>();
    group = root->AddComponent<CanvasGroup>();
  }
  static AnimationTrack Track(std::string path, AnimationProperty p, std::vector<AnimationKey> keys) {
    return AnimationTrack{std::move(path), p, std::move(keys)};
  }
  // The clips and the autoplay flag are filled in after the component is added, which is why the
  // autoplay test calls OnEnable itself. The listener records clip names in the order in which
  // they stopped.
  Animation* Add(std::vector<AnimationClip> clips, bool autoPlay = false) {
    auto* a = root->AddComponent<Animation>();
    a->clips = std::move(clips);
    a->playAutomatically = autoPlay;
    a->onStopped().AddListener([this](const std::string& name) { stopped.push_back(name); });
    return a;
  }
  static void Frames(int n) { Application::RunFrames(n, kFrame); }

  std::shared_ptr<Node> root;
  Node* child = nullptr;
  Image* image = nullptr;
  CanvasGroup* group = nullptr;
  std::vector<std::string> stopped;
};

TEST_F(AnimationTest, EachTrackKindMovesItsTargetAlongItsKeys) {
  AnimationClip enter{"enter", AnimationWrap::Once, {}};
  enter.tracks = {
      Track("", AnimationProperty::Position, {{0, {0, -100, 0, 0}}, {1, {0, 0, 0, 0}}}),
      Track("", AnimationProperty::Scale, {{0, {0.5f, 0.5f, 1, 0}}, {1, {1, 1, 1, 0}, Ease::Linear}}),
      Track("", AnimationProperty::Alpha, {{0, {0, 0, 0, 0}, Ease::InQuad}, {1, {1, 0, 0, 0}}}),
      Track("Badge", AnimationProperty::Rotation, {{0, {0, 0, 0, 0}}, {0.5f, {0, 0, 90, 0}}, {1, {0, 0, 0, 0}}}),
      Track("Badge", AnimationProperty::Color, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0.5f}}}),
      Track("Badge", AnimationProperty::Alpha, {{0.5f, {0.25f, 0, 0, 0}}, {1, {0.25f, 0, 0, 0}}}),
  };
  Animation* a = Add({enter});
  ASSERT_TRUE(a->Play("enter"));
  EXPECT_FLOAT_EQ(root->rectTransform()->anchoredPosition().y, -100.0f) << "the first keys apply at once";
  // At 0.5 s the scale is midway between 0.5 and 1, so 0.75. The ease on a key shapes the stretch
  // that begins at that key: InQuad sits on the first alpha key and gives 0.5 * 0.5 = 0.25. The
  // badge is exactly on its middle key, at 90 degrees.
  Frames(4);  // half-way
  EXPECT_FLOAT_EQ(root->rectTransform()->anchoredPosition().y, -50.0f);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 0.75f);
  EXPECT_FLOAT_EQ(group->alpha, 0.25f) << "the alpha track's in-quad curve";
  EXPECT_NEAR(child->transform()->localEulerAngles().z, 90.0f, 1e-3f);
  // The colour track sets the colour, the later alpha track its alpha (tracks apply in order).
  EXPECT_FLOAT_EQ(image->color().r, 0.5f);
  EXPECT_FLOAT_EQ(image->color().b, 0.5f);
  // The colour track alone would leave 0.75 here, midway between 1 and 0.5, so this value shows
  // that the later track won.
  EXPECT_FLOAT_EQ(image->color().a, 0.25f);
  EXPECT_TRUE(a->IsPlaying("enter"));
  Frames(4);
  EXPECT_FLOAT_EQ(root->rectTransform()->anchoredPosition().y, 0.0f) << "a once clip ends on its last keys";
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(stopped, std::vector<std::string>{"enter"});
  // Frames after the end must not report the same stop again.
  Frames(2);
  EXPECT_EQ(stopped.size(), 1u);
}

TEST_F(AnimationTest, LoopsPlaysByNameAndReportsEveryStop) {
  AnimationClip pulse{"pulse", AnimationWrap::Loop, {Track("", AnimationProperty::Scale, {{0, {1, 1, 1, 0}}, {1, {2, 2, 2, 0}}})}};
  AnimationClip hide{"hide", AnimationWrap::Once, {Track("", AnimationProperty::Alpha, {{0, {1, 0, 0, 0}}, {0.5f, {0, 0, 0, 0}}})}};
  Animation* a = Add({pulse, hide}, true);
  EXPECT_EQ(a->clipName(), "pulse") << "the first clip is the default";
  a->OnEnable();  // as the node becoming active does
  EXPECT_TRUE(a->IsPlaying("pulse"));
  Frames(10);  // 1.25 s into a 1 s loop
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 1.25f);
  EXPECT_FALSE(a->Play("missing"));
  EXPECT_TRUE(a->IsPlaying("pulse")) << "an unknown name changes nothing";
  // The stop of "pulse" is reported inside this call, before any further frame runs.
  ASSERT_TRUE(a->Play("hide"));
  EXPECT_EQ(a->clipName(), "hide");
  EXPECT_EQ(stopped, std::vector<std::string>{"pulse"}) << "another clip stops the playing one";
  Frames(4);
  EXPECT_EQ(stopped, (std::vector<std::string>{"pulse", "hide"}));
  EXPECT_EQ(a->clipName(), "pulse") << "with nothing playing the name is the default clip's";

  // A set defaultClip takes precedence over the first clip in the list when Play gets no name.
  a->defaultClip = "hide";
  ASSERT_TRUE(a->Play());
  root->SetActive(false);
  EXPECT_FALSE(a->isPlaying()) << "deactivating stops the clip";
  EXPECT_EQ(stopped.back(), "hide");
  a->Stop();
  // The three entries are "pulse", "hide" from its natural end, and "hide" again from the
  // deactivation.
  EXPECT_EQ(stopped.size(), 3u) << "stopping nothing reports nothing";
}

TEST_F(AnimationTest, StopListenersCannotReplaceOrInvalidateTheClipBeingStarted) {
  AnimationClip idle{"idle", AnimationWrap::Loop, {Track("", AnimationProperty::Scale, {{0, {1, 1, 1, 0}}, {1, {2, 2, 2, 0}}})}};
  AnimationClip pop{"pop", AnimationWrap::Once, {Track("", AnimationProperty::Scale, {{0, {3, 3, 3, 0}}, {0.5f, {4, 4, 4, 0}}})}};
  AnimationClip other{"other", AnimationWrap::Loop, {Track("", AnimationProperty::Scale, {{0, {9, 9, 9, 0}}, {1, {9, 9, 9, 0}}})}};
  Animation* a = Add({idle, pop, other});
  std::vector<bool> nestedPlays;
  // Each push_back may reallocate the vector, so Play cannot keep a pointer or reference into
  // clips across the stop callbacks. This listener runs on every stop, and each run adds 64 more
  // clips.
  a->onStopped().AddListener([&](const std::string&) {
    // Growing the list moves the clips; starting one here would replace it unannounced.
    for (int i = 0; i < 64; ++i) a->clips.push_back(AnimationClip{"extra" + std::to_string(i), AnimationWrap::Once, {}});
    nestedPlays.push_back(a->Play("other"));
  });
  ASSERT_TRUE(a->Play("idle"));
  // Nothing was playing before "idle", so this is the first call that triggers the listener. It
  // stops "idle", the nested Play("other") returns false, and "pop" then starts on its first key
  // with scale 3.
  ASSERT_TRUE(a->Play("pop"));
  EXPECT_EQ(nestedPlays, std::vector<bool>{false}) << "a Play from a stop listener of another Play is refused";
  EXPECT_TRUE(a->IsPlaying("pop"));
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 3.0f);
  // "pop" ends at 0.5 s, which is 4 frames. This stop comes from the clip running out and not from
  // another Play, so the listener's request is accepted and "other" takes over.
  Frames(4);
  EXPECT_EQ(stopped, (std::vector<std::string>{"idle", "pop"}));
  EXPECT_EQ(nestedPlays, (std::vector<bool>{false, true})) << "the end of a clip may start the next one";
  EXPECT_TRUE(a->IsPlaying("other"));

  root->SetActive(false);
  EXPECT_EQ(stopped.back(), "other");
  EXPECT_FALSE(nestedPlays.back()) << "a clip started while the node goes inactive would never advance";
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, ALoopKeepsItsPaceAfterDaysOfPlay) {
  AnimationClip slide{"slide", AnimationWrap::Loop, {Track("", AnimationProperty::Position, {{0, {0, 0, 0, 0}}, {1, {100, 0, 0, 0}}})}};
  Animation* a = Add({slide});
  // These are 129600 s and 1036800 s. Near the second, neighbouring floats are 0.0625 apart, so
  // adding 1/60 s to an unwrapped float time would change nothing and the loop would freeze. Near
  // the first the spacing is 1/128 s, each step would round to 1/64 s, and 30 steps would reach
  // about x = 46.9 instead of 50. The time therefore has to be kept within the loop or in a finer
  // type.
  for (const float seconds : {36.0f * 3600.0f, 12.0f * 24.0f * 3600.0f}) {
    // On the second pass "slide" is still playing, half a second in. Play has to start it again
    // from zero, or the final position would be off by half a loop.
    ASSERT_TRUE(a->Play("slide"));
    a->Advance(seconds);  // whole loops: back at the start
    for (int i = 0; i < 30; ++i) a->Advance(1.0f / 60.0f);
    EXPECT_NEAR(root->rectTransform()->anchoredPosition().x, 50.0f, 0.01f) << "after " << seconds << " s";
  }
}

TEST_F(AnimationTest, ATargetDestroyedMidClipIsSkipped) {
  AnimationClip spin{"spin", AnimationWrap::Loop, {Track("Badge", AnimationProperty::Rotation, {{0, {0, 0, 0, 0}}, {1, {0, 0, 360, 0}}}),
                                                   Track("", AnimationProperty::Scale, {{0, {1, 1, 1, 0}}, {1, {3, 3, 3, 0}}})}};
  Animation* a = Add({spin});
  a->Play("spin");
  // The clip has already started when its first track loses its target. The second track must
  // still run: halfway from 1 to 3 is 2. The fixture's child and image pointers dangle from here
  // on.
  DestroyImmediate(child);
  Frames(4);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 2.0f);
}

TEST_F(AnimationTest, TemplateKindReadsClipsAndRefusesBrokenOnes) {
  // The template code can build an "Animation" component from data once its kind has been
  // registered, so this comes before the first make.
  RegisterTweenKinds();
  using FV = FieldValue;
  // The ease field is left out altogether when no name is given, so such keys also exercise the
  // reader's default.
  auto key = [](float t, FV value, const char* ease = nullptr) {
    if (ease == nullptr) return FV::MakeObject({{"time", t}, {"value", std::move(value)}});
    return FV::MakeObject({{"time", t}, {"value", std::move(value)}, {"ease", ease}});
  };
  // Builds a valid one-track looping clip unless an argument spoils it. A non-null extra adds a
  // field of that name to the track, which lets a case test how unknown fields are handled.
  auto clip = [](FV keys, const char* property = "scale", const char* extra = nullptr) {
    FV track = extra == nullptr ? FV::MakeObject({{"property", property}, {"keys", std::move(keys)}})
                                : FV::MakeObject({{"property", property}, {"keys", std::move(keys)}, {extra, 1}});
    return FV::MakeObject({{"name", "pop"}, {"wrap", "Loop"}, {"tracks", FV::MakeArray({track})}});
  };
  auto make = [&](FV clipValue) {
    NodeTemplate t;
    t.name = "Pop";
    t.rect = true;
    t.components = {{"Animation", FV::MakeObject({{"clips", FV::MakeArray({std::move(clipValue)})}, {"playAutomatically", false}})}};
    TemplateContext ctx("test");
    return InstantiateTemplate(t, nullptr, ctx);
  };
  auto node = make(clip(FV::MakeArray({key(0, 1), key(0.5f, FV::MakeArray({2, 3}), "OutBack")})));
  auto* a = node->GetComponent<Animation>();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->clips.size(), 1u);
  const AnimationTrack& track = a->clips[0].tracks[0];
  EXPECT_EQ(a->clips[0].wrap, AnimationWrap::Loop);
  EXPECT_EQ(track.keys[0].value.z, 1.0f) << "a number is a uniform scale";
  EXPECT_EQ(track.keys[1].value.z, 1.0f) << "a 2-vector scale keeps z at 1";
  EXPECT_EQ(track.keys[1].ease, Ease::OutBack);

  struct Bad {
    FV clip;
    const char* says;
  };
  // Each entry breaks one thing: keys that go from 1 back to 0.5, an ease name that does not
  // exist, a property that does not exist, an empty key list, and a stray field on the track. The
  // second member is a part of the message that must appear.
  const Bad bad[] = {
      {clip(FV::MakeArray({key(1, 1), key(0.5f, 1)})), "time order"},
      {clip(FV::MakeArray({key(0, 1, "Wobbly")})), "unknown ease \"Wobbly\""},
      {clip(FV::MakeArray({key(0, 1)}), "size"), "expected one of"},
      {clip(FV::MakeArray({})), "at least one key"},
      {clip(FV::MakeArray({key(0, 1)}), "scale", "loop"), "no field \"loop\""},
  };
  for (const auto& b : bad) {
    // ADD_FAILURE records a failure without throwing, so an accepted clip does not end the loop
    // and the remaining cases still run. An exception of another type leaves the loop and fails
    // the test.
    try {
      make(b.clip);
      ADD_FAILURE() << "accepted a clip that should say " << b.says;
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace host
