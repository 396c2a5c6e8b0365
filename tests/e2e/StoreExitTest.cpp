// The drawings store at the end of a run that fails while strokes wait for the disk.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/Program.h"

using testsupport::Quote;
using testsupport::RunCommand;

// A script line that fails ends the run while the strokes before it still wait for room: the
// store says what it drops before the program's own error line, and the program ends with the
// script's exit code, not an abort.
TEST(StoreExit, StrokesWaitingForTheDiskAreDroppedWithALineBeforeTheProgramEnds) {
    testsupport::TempDir dir;
    const auto data = (dir / "data").string();
    std::ofstream(dir / "first.txt") << "drag 400 360 800 360 10\n";
    const auto run = [&](const std::string& limit, const std::string& script) {
        // A file size limit fails writes the way a full disk does; the signal would kill instead.
        return RunCommand("trap '' XFSZ; ulimit -f " + limit + "; SDL_AUDIODRIVER=dummy timeout 60 " +
                          Quote(SLATE_PROGRAM) + " --headless --data-dir " + Quote(data) + " --script " +
                          Quote((dir / script).string()));
    };
    const auto first = run("unlimited", "first.txt");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    {
        std::ofstream script(dir / "second.txt");
        for (int i = 0; i < 40; ++i) script << "drag 300 " << 100 + i * 10 << " 900 " << 100 + i * 10 << " 30\n";
        script << "tap NoSuchThing\n";
    }
    // Room for the files as they are and a little of the log: soon no more.
    const auto second = run("64", "second.txt");
    EXPECT_EQ(second.exitCode, 2) << second.output;
    const auto dropped = second.output.find("could not be written before closing");
    const auto error = second.output.find("script line 41");
    ASSERT_NE(dropped, std::string::npos) << second.output;
    ASSERT_NE(error, std::string::npos) << second.output;
    EXPECT_LT(dropped, error) << second.output;
}
