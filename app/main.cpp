// The unit's program: no command line, no environment of its own.
#include "sdl_app.h"

#include "book/register.h"
#include "app/unit.h"

int main() {
    // Root classes of the movie files that the unit loads at run time.
    registerBookClasses();
    return runUnit([] { return createUnit(); }, StageConfig{1280, 800, 24}, "جغرافيا");
}
