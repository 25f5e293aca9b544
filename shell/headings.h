// Section headings (the current section's name, played in once) and the title clips.
#pragma once

#include "shell/faces.h"

struct HeadingRow {
    Section section;
    int stopFrame;
    int handOver;  // frame on which a second text object of the same label takes over; 0: none
};

class SectionHeading : public Clip {
protected:
    explicit SectionHeading(const HeadingRow& row);

private:
    void stopHere() { stop(); }
};

class Symbol4_9 : public SectionHeading {
public:
    Symbol4_9();
};
class Symbol15_21 : public SectionHeading {
public:
    Symbol15_21();
};
class Symbol2_108 : public SectionHeading {
public:
    Symbol2_108();
};
class Symbol33_110 : public SectionHeading {
public:
    Symbol33_110();
};
class Symbol37_116 : public SectionHeading {
public:
    Symbol37_116();
};

// Unit title block of the start screen: the unit's number over its quoted title, centred on the
// clip's origin horizontally.
class Symbol5_8 : public Clip {
public:
    Symbol5_8();

private:
    void frame1() { stop(); }
};

// Hint of the school-book screen, centred on the clip's origin horizontally.
class Symbol7_115 : public Clip {
public:
    Symbol7_115();
};
