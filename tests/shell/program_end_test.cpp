// A run ended from outside the program's own steps (Ctrl-C, a signal, a quit
// behind the too-small notice) in the middle of a pass.
#include <gtest/gtest.h>

#include "autocreate/pass_fixture.h"
#include "platform/dosfs/dos_error.h"
#include "shell/startup.h"

TEST(ProgramEnd, AnEndInTheMiddleOfAPassDropsItsProgressFile) {
    TestMachine m;
    m.makeHostFolder("B");
    m.makeHostFolder("C");
    scriptKeys(m, "3ANY\r");
    // The terminal view's wait behind its notice runs before a command line;
    // a quit there ends the run once the first menu of the pass is made.
    m.io.beforeCommand = [&] {
        if (m.hostFileExists("Z-Z.BAT")) throw ProgramEnd{2};
    };
    EXPECT_EQ(runProgram(m.io, ""), 2);
    EXPECT_TRUE(m.hostFileExists("Z-Z.BAT"));
    EXPECT_FALSE(m.hostFileExists("C/Z-Z.BAT"));
    // Nobody is watching: a later start must not take the pass up.
    EXPECT_FALSE(m.hostFileExists("TVX.DIR"));
}
