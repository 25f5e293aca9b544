// The unit's root: the shell, with the quiz pager on its questions screen.
#pragma once

#include "quiz/quiz_pager.h"
#include "shell/unit_shell.h"

inline Ptr<UnitShell> createUnit() {
    return create<UnitShell>([]() -> Ptr<DisplayObject> { return create<Question_23>(); });
}
