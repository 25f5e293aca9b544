// The unit's program: no command line, no environment of its own.
#include "common/sdl_app.h"

#include "app/unit.h"
#include "book/register.h"

int main() {
    // Root classes of the movie files that the unit loads at run time.
    registerBookClasses();
    return runUnit([] { return createUnit(); }, StageConfig{1280, 800, 24}, "جغرافيا");
}
