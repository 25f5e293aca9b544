// The unit's program: no command line, no environment of its own.
#include "sdl_app.h"

#include "book/register.h"
#include "shell/unit_shell.h"

int main() {
    // Root classes of the movie files that the unit loads at run time.
    registerBookClasses();
    return runUnit([] { return create<UnitShell>(); }, StageConfig{1280, 800, 24}, "جغرافيا");
}
