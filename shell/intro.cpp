#include "shell/intro.h"

help_109::help_109() : Clip(40) {}

question_22::question_22() : Clip(40) {}
