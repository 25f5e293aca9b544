// Root classes of the book movie and its page files, for the program and the driver.
#pragma once

void registerBookClasses();
