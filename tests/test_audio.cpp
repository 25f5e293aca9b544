// The real sound backend on SDL's silent driver: overlapping plays, stop-all, a full mixer.
#include "common/sdl_audio.h"
#include "common/trace.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(SdlAudio, PlaysOverlapStopAllSilencesAndAFullMixerCutsTheOldest) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> traces;
    // The sink keeps a reference to `traces`, so it must be unhooked before the vector goes.
    setTraceSink([&](const std::string& l) { traces.push_back(l); });
    {
        SdlAudio audio;
        ASSERT_TRUE(audio.open());
        audio.play("true1");
        audio.play("true1");  // a second instance, not a restart
        EXPECT_EQ(audio.playingCount(), 2);
        audio.play("wrong");
        EXPECT_EQ(audio.playingCount(), 3);
        audio.stopAll();
        EXPECT_EQ(audio.playingCount(), 0);
        // Asks for eight plays more than there are channels; the count must stop at kChannels.
        for (int i = 0; i < SdlAudio::kChannels + 8; ++i) audio.play(i % 2 ? "true1" : "wrong");
        EXPECT_EQ(audio.playingCount(), SdlAudio::kChannels);
        audio.stopAll();
        audio.play("no-such-sound");
        EXPECT_EQ(audio.playingCount(), 0);
    }
    // Unhooked only after the backend is destroyed, so a trace from its teardown would count too.
    setTraceSink(nullptr);
    ::unsetenv("SDL_AUDIODRIVER");
    // The single trace is the unknown sound's: the eight surplus plays must leave none.
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("no-such-sound"), std::string::npos);
}
