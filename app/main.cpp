// The unit's program: no command line, no environment of its own.
#include "sdl_app.h"
#include "loader.h"
#include "text.h"

#include "book/register.h"

#if __has_include("shell/unit_shell.h")
#include "shell/unit_shell.h"
#define UNIT_HAVE_SHELL 1
#else
#define UNIT_HAVE_SHELL 0
#endif

namespace {

#if !UNIT_HAVE_SHELL
// Shown until the unit shell exists: a calm background and the course title.
class StandInRoot : public Clip {
public:
    StandInRoot() {
        auto bg = std::make_shared<Shape>();
        bg->rect(0, 0, 1280, 800, {.fill = 0xFFF4EFE2, .fillBottom = 0xFFD9E6F2});
        bg->rect(0, 0, 1280, 110, {.fill = 0xFF1F4E79, .fillBottom = 0xFF2E6DA4});
        bg->rect(840, 200, 380, 72, {.fill = 0xFFFFFFFF, .stroke = 0xFF1F4E79, .strokeWidth = 2}, 12);
        addChild(bg);
        auto title = TextObject::point("جغرافيا", {.family = "Simplified Arabic", .size = 40, .bold = true,
                                                    .colour = 0xFFFFFF});
        title->at(1080, 30);
        addChild(title);
    }
};
#endif

Ptr<DisplayObject> makeRoot() {
#if UNIT_HAVE_SHELL
    return create<UnitShell>();
#else
    return create<StandInRoot>();
#endif
}

// Root classes of the movie files that the unit loads at run time.
void registerMovies() { registerBookClasses(); }

}  // namespace

int main() {
    registerMovies();
    return runUnit(makeRoot, StageConfig{1280, 800, 24}, "جغرافيا");
}
