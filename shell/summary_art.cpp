/*
 * Draws the illustrations for the summary pages as vector shapes. makeArt is the way in: it
 * returns null for Art::None, otherwise it has drawArt pick a painter and scales the result. A
 * painter fills one fresh Shape, working in a box 300 pixels square with y growing downwards; hub
 * instead returns a group, because it also holds text. Later calls paint over earlier ones, so the
 * order of statements in a painter runs from back to front. The painters share no state, only the
 * style and outline helpers at the top.
 */
#include "shell/summary_art.h"

#include "common/text.h"

#include <cmath>
#include <numbers>

namespace summary {

namespace {

constexpr double kPi = std::numbers::pi;

// Colours carry alpha in the top byte, so 0x80909090 is a half-transparent grey. A shape of one
// colour leaves bottom at zero.
ShapeStyle fill(uint32_t c, uint32_t bottom = 0) { return {c, bottom, 0, 1}; }
ShapeStyle line(uint32_t c, double w) { return {0, 0, c, w}; }
ShapeStyle filled(uint32_t c, uint32_t edge, double w = 2) { return {c, 0, edge, w}; }

// Points of an ellipse turned by `deg` degrees, for shapes that lean.
std::vector<Point> turnedEllipse(double cx, double cy, double rx, double ry, double deg, int steps = 28) {
    std::vector<Point> pts;
    const double a = deg * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    for (int i = 0; i < steps; ++i) {
        // t walks round the upright ellipse, and the next line turns the point by deg and moves it
        // to the centre. With y growing downwards a positive deg turns clockwise: at 90 the point
        // (rx, 0) lands on (cx, cy + rx). i stops short of steps, so the first point is not
        // repeated.
        double t = 2 * kPi * i / steps, x = rx * std::cos(t), y = ry * std::sin(t);
        pts.push_back({cx + x * ca - y * sa, cy + x * sa + y * ca});
    }
    return pts;
}

// A ring sector between radii r0 and r1 from angle a0 to a1 (degrees, 0 pointing right, clockwise).
std::vector<Point> sector(double cx, double cy, double r0, double r1, double a0, double a1, int steps = 16) {
    // The outer arc runs forwards and the inner one backwards, which gives one outline that does
    // not cross itself. Both loops include their end, making 2 * (steps + 1) points, 34 by
    // default. With r0 at 0 the inner points fall on the centre and leave a pie slice.
    std::vector<Point> pts;
    for (int i = 0; i <= steps; ++i) {
        double t = (a0 + (a1 - a0) * i / steps) * kPi / 180;
        pts.push_back({cx + r1 * std::cos(t), cy + r1 * std::sin(t)});
    }
    for (int i = steps; i >= 0; --i) {
        double t = (a0 + (a1 - a0) * i / steps) * kPi / 180;
        pts.push_back({cx + r0 * std::cos(t), cy + r0 * std::sin(t)});
    }
    return pts;
}

void sun(Shape& s, double cx, double cy, double r) {
    for (int i = 0; i < 12; ++i) {
        // Rays stand 30 degrees apart and reach r + 16, so the caller needs that much room around
        // the centre.
        double t = i * kPi / 6;
        s.polyline({{cx + (r + 6) * std::cos(t), cy + (r + 6) * std::sin(t)},
                    {cx + (r + 16) * std::cos(t), cy + (r + 16) * std::sin(t)}},
                   line(0xFFF2B233, 3));
    }
    s.ellipse(cx, cy, r, r, {0xFFFFD45C, 0xFFF5A623, 0xFFE39A1E, 1.5});
}

void growth(Shape& s) {
    s.rect(20, 40, 260, 230, fill(0xFFF3F7FC), 18);
    const uint32_t top[] = {0xFF9CC3E6, 0xFF6FA8DC, 0xFF4F8FCB, 0xFF2E75B6};
    for (int i = 0; i < 4; ++i) {
        // Heights come to 50, 90, 130 and 170; subtracting them from 250 keeps the feet on the
        // axis drawn below.
        double h = 50 + i * 40;
        s.rect(45 + i * 56, 250 - h, 40, h, {top[i], 0xFF1F4E79, 0, 1}, 4);
    }
    s.polyline({{30, 250}, {270, 250}}, line(0xFF5B6B7F, 3));
    s.polyline({{50, 205}, {110, 170}, {160, 150}, {250, 70}}, line(0xFF2E9E4F, 7));
    s.polygon({{262, 58}, {232, 66}, {252, 88}}, fill(0xFF2E9E4F));
}

void target(Shape& s) {
    const double cx = 150, cy = 160;
    const uint32_t rings[] = {0xFFC0392B, 0xFFFFFFFF, 0xFFC0392B, 0xFFFFFFFF, 0xFFC0392B};
    for (int i = 0; i < 5; ++i) {
        // Radii fall from 110 to 22 in steps of 22. The largest goes first, since each disc covers
        // the middle of the one before.
        double r = 110 - i * 22;
        s.ellipse(cx, cy, r, r, {rings[i], 0, 0xFF8E2A20, i == 0 ? 3.0 : 0.0});
    }
    s.polyline({{cx, cy}, {262, 48}}, line(0xFF5D4037, 5));
    s.polygon({{262, 48}, {286, 40}, {276, 30}, {270, 22}}, fill(0xFF2E75B6));
    s.polygon({{262, 48}, {270, 22}, {252, 30}}, fill(0xFF4F8FCB));
    s.polygon({{cx, cy}, {cx + 14, cy - 4}, {cx + 4, cy - 14}}, fill(0xFF5D4037));
    s.rect(90, 268, 120, 14, fill(0xFFB08D57), 6);
}

void gauge(Shape& s) {
    const double cx = 150, cy = 190;
    const uint32_t bands[] = {0xFFD9534F, 0xFFF0AD4E, 0xFFF7DC6F, 0xFF8BC34A, 0xFF3C9D47};
    // Angles from 180 to 360 are the upper half here. Five bands of 36 degrees fill it exactly,
    // the last running from 324 to 360.
    for (int i = 0; i < 5; ++i) s.polygon(sector(cx, cy, 80, 130, 180 + i * 36, 180 + (i + 1) * 36), fill(bands[i]));
    s.polygon(sector(cx, cy, 130, 136, 180, 360, 40), fill(0xFF5B6B7F));
    for (int i = 0; i <= 10; ++i) {
        double t = (180 + i * 18) * kPi / 180;
        s.polyline({{cx + 70 * std::cos(t), cy + 70 * std::sin(t)}, {cx + 78 * std::cos(t), cy + 78 * std::sin(t)}},
                   line(0xFF5B6B7F, 2));
    }
    // The needle stands 150 degrees into the half circle, at 330, which is in the last band. Its
    // foot is 18 pixels wide, so the hub of radius 16 has to be painted afterwards to hide it.
    const double t = (180 + 150) * kPi / 180;
    s.polygon({{cx + 118 * std::cos(t), cy + 118 * std::sin(t)},
               {cx + 9 * std::cos(t + kPi / 2), cy + 9 * std::sin(t + kPi / 2)},
               {cx + 9 * std::cos(t - kPi / 2), cy + 9 * std::sin(t - kPi / 2)}},
              fill(0xFF263238));
    s.ellipse(cx, cy, 16, 16, filled(0xFF37474F, 0xFF263238));
    s.rect(40, 206, 220, 14, fill(0xFFCFD8DC), 7);
}

void wheatEar(Shape& s) {
    s.rect(20, 30, 260, 250, fill(0xFFF8F3E1, 0xFFEFE3BA), 18);
    const uint32_t stem = 0xFF9C7A2B, grain = 0xFFE0B040, grainEdge = 0xFFA9811F;
    for (int k = -1; k <= 1; ++k) {
        double bx = 150 + k * 62, lean = k * 12;
        s.polyline({{bx, 270}, {bx + lean * 0.6, 190}, {bx + lean, 120}}, line(stem, 4));
        for (int i = 0; i < 6; ++i) {
            // x follows the lean of the stem at height y: on the right ear y = 180 gives 212 + 12
            // * 90 / 150 = 219.2. lean also serves as degrees below, turning each pair of grains
            // with its ear.
            double y = 180 - i * 20, x = bx + lean * (270 - y) / 150;
            s.polygon(turnedEllipse(x - 9, y, 12, 6, -55 + lean), filled(grain, grainEdge, 1.2));
            s.polygon(turnedEllipse(x + 9, y, 12, 6, 55 + lean), filled(grain, grainEdge, 1.2));
        }
        double tx = bx + lean * 1.05, ty = 66;
        s.polygon(turnedEllipse(tx, ty, 7, 13, lean), filled(grain, grainEdge, 1.2));
        s.polyline({{tx, ty - 12}, {tx + lean * 0.3, ty - 40}}, line(grainEdge, 1.5));
    }
    s.polygon({{150, 250}, {112, 214}, {140, 230}}, fill(0xFF7CB342));
    s.polygon({{150, 240}, {192, 206}, {160, 226}}, fill(0xFF7CB342));
}

void reclamation(Shape& s) {
    s.rect(10, 30, 280, 250, fill(0xFFD6ECFA, 0xFFF1F8FD), 16);
    sun(s, 232, 78, 22);
    // The land builds up from sand to field to furrows, and the canal comes last so that it cuts
    // through the furrows it crosses.
    s.polygon({{10, 170}, {70, 140}, {130, 160}, {190, 132}, {290, 162}, {290, 280}, {10, 280}},
              fill(0xFFEFD48A, 0xFFE3BD63));
    // New fields watered from the canal.
    s.polygon({{10, 226}, {150, 196}, {290, 214}, {290, 280}, {10, 280}}, fill(0xFF8BC34A, 0xFF558B2F));
    for (int i = 0; i < 5; ++i) {
        double x = 30 + i * 56;
        s.polyline({{x, 280}, {x + 34, 208}}, line(0xFF689F38, 2));
    }
    s.polygon({{130, 280}, {156, 198}, {168, 198}, {170, 280}}, fill(0xFF4FA3E0, 0xFF2F7FC1));
}

void tractor(Shape& s) {
    s.rect(10, 30, 280, 250, fill(0xFFEAF4E4, 0xFFD7EBC9), 16);
    s.rect(10, 236, 280, 44, fill(0xFFA1887F, 0xFF8D6E63));
    s.rect(60, 150, 170, 50, filled(0xFFC62828, 0xFF8E1B1B), 8);
    s.rect(150, 90, 70, 64, filled(0xFFD32F2F, 0xFF8E1B1B), 6);
    s.rect(162, 102, 46, 36, filled(0xFFBBDEFB, 0xFF5C7A99, 1.5), 4);
    s.rect(82, 112, 10, 40, fill(0xFF424242), 3);
    s.ellipse(180, 206, 48, 48, filled(0xFF263238, 0xFF111111));
    s.ellipse(180, 206, 22, 22, filled(0xFFFBC02D, 0xFF9E7C12));
    s.ellipse(86, 218, 30, 30, filled(0xFF263238, 0xFF111111));
    s.ellipse(86, 218, 13, 13, filled(0xFFFBC02D, 0xFF9E7C12));
    for (int i = 0; i < 3; ++i) s.ellipse(92 + i * 12, 96 - i * 16, 7 + i * 2, 6 + i * 2, fill(0x80909090));
}

void drip(Shape& s) {
    s.rect(10, 30, 280, 250, fill(0xFFEAF5FB), 16);
    s.rect(10, 222, 280, 58, fill(0xFF8D6E63, 0xFF6D4C41));
    s.rect(24, 84, 252, 16, filled(0xFF37474F, 0xFF263238, 1), 8);
    for (int i = 0; i < 4; ++i) {
        // Nozzle, drops, plant and wet patch share this x; 54 to 246 stays under the pipe, which
        // spans 24 to 276.
        double x = 54 + i * 64;
        s.rect(x - 5, 98, 10, 10, fill(0xFF263238), 2);
        for (int d = 0; d < 2; ++d) {
            double y = 126 + d * 34;
            s.polygon({{x, y - 12}, {x + 7, y}, {x + 5, y + 6}, {x, y + 8}, {x - 5, y + 6}, {x - 7, y}},
                      fill(0xFF3A9AD9));
        }
        s.polyline({{x, 222}, {x, 196}}, line(0xFF388E3C, 3));
        s.polygon(turnedEllipse(x - 10, 200, 12, 5, -30), fill(0xFF66BB6A));
        s.polygon(turnedEllipse(x + 10, 196, 12, 5, 30), fill(0xFF66BB6A));
        s.ellipse(x, 226, 16, 5, fill(0x803A9AD9));
    }
}

void fish(Shape& s) {
    s.rect(10, 30, 280, 250, fill(0xFFBFE3F7, 0xFF5FA8D8), 16);
    // The tail goes first: its point at x = 208 lies inside the body, which reaches 222 and hides
    // the joint.
    s.polygon({{208, 150}, {262, 110}, {252, 150}, {262, 190}}, filled(0xFFF39C12, 0xFFB9770E));
    s.polygon(turnedEllipse(140, 150, 82, 44, 0, 36), {0xFFF5B041, 0xFFE67E22, 0xFFB9770E, 2});
    s.polygon({{118, 108}, {150, 84}, {170, 110}}, filled(0xFFF39C12, 0xFFB9770E, 1.5));
    s.polyline({{104, 120}, {96, 150}, {104, 180}}, line(0xFFB9770E, 2.5));
    s.ellipse(84, 138, 8, 8, fill(0xFFFFFFFF));
    s.ellipse(82, 138, 4, 4, fill(0xFF1B2631));
    for (int i = 0; i < 3; ++i) s.ellipse(46 - i * 4, 110 - i * 26, 5 + i * 2, 5 + i * 2, line(0xFFFFFFFF, 2));
    for (int k = 0; k < 2; ++k) {
        std::vector<Point> wave;
        // Six steps make a full wave, so 24 steps of 10.5 pixels draw four waves from x = 20 to
        // 272.
        for (int i = 0; i <= 24; ++i) wave.push_back({20 + i * 10.5, 236 + k * 22 + 6 * std::sin(i * kPi / 3)});
        s.polyline(wave, line(0xB0FFFFFF, 3));
    }
}

void balance(Shape& s) {
    const uint32_t gold = 0xFFB08D57, dark = 0xFF7A5C2E;
    s.rect(136, 70, 28, 190, filled(gold, dark), 4);
    s.rect(90, 254, 120, 20, filled(gold, dark), 6);
    // The pivot at (150, 86) is the middle of this beam and the Pan entries repeat its ends, so
    // these numbers have to change together.
    s.polyline({{40, 96}, {260, 76}}, line(dark, 8));
    s.ellipse(150, 86, 14, 14, filled(0xFFE0C080, dark));
    // Two pans: the problems on one side, their solutions on the other.
    struct Pan {
        double x, y;
        uint32_t c;
    };
    for (Pan p : {Pan{40, 96, 0xFFE57373}, Pan{260, 76, 0xFF81C784}}) {
        s.polyline({{p.x, p.y}, {p.x - 34, p.y + 92}}, line(dark, 2));
        s.polyline({{p.x, p.y}, {p.x + 34, p.y + 92}}, line(dark, 2));
        s.polygon(sector(p.x, p.y + 92, 0, 40, 0, 180), filled(p.c, dark, 2));
    }
}

void factory(Shape& s) {
    s.rect(10, 30, 280, 250, fill(0xFFE8EEF5, 0xFFF7F9FC), 16);
    s.rect(10, 250, 280, 30, fill(0xFF9E9E9E));
    s.rect(212, 70, 26, 180, filled(0xFF8D6E63, 0xFF5D4037), 2);
    s.rect(208, 70, 34, 10, fill(0xFF5D4037));
    for (int i = 0; i < 3; ++i) s.ellipse(236 + i * 14, 56 - i * 14, 12 + i * 4, 9 + i * 3, fill(0x90A0A0A0));
    // A saw-tooth outline: from (30, 150) each bay slopes up to 110 and drops straight back to
    // 150, at x = 90, 150 and 210. The final corner goes down to the ground, making roof and wall
    // one polygon.
    std::vector<Point> roof = {{30, 250}, {30, 150}};
    for (int i = 0; i < 3; ++i) {
        double x = 30 + i * 60;
        roof.push_back({x + 60, 110});
        roof.push_back({x + 60, 150});
    }
    roof.back() = {210, 150};
    roof.push_back({210, 250});
    s.polygon(roof, filled(0xFF90A4AE, 0xFF546E7A));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) s.rect(44 + c * 42, 166 + r * 40, 26, 24, filled(0xFFFFE082, 0xFF546E7A, 1), 2);
}

void pyramids(Shape& s) {
    s.rect(10, 30, 280, 250, fill(0xFFCFE8F7, 0xFFF5E6C4), 16);
    sun(s, 70, 82, 20);
    s.polygon({{10, 232}, {290, 222}, {290, 280}, {10, 280}}, fill(0xFFE8C57A, 0xFFD4A84F));
    struct Pyr {
        double x, base, h;
    };
    for (Pyr p : {Pyr{190, 110, 120}, Pyr{108, 80, 82}, Pyr{252, 56, 52}}) {
        const double y = 232;
        s.polygon({{p.x - p.base / 2 * 1.0, y}, {p.x, y - p.h}, {p.x + p.base / 2, y}}, fill(0xFFE3B868));
        // The shade covers the right third of the full triangle: for the first pyramid, about 208
        // to 245 of a base from 135 to 245.
        s.polygon({{p.x, y - p.h}, {p.x + p.base / 2, y}, {p.x + p.base / 6, y}}, fill(0xFFC39344));
    }
    // A palm on the near side.
    s.polyline({{40, 262}, {46, 220}, {54, 180}, {62, 150}}, line(0xFF8D6E63, 8));
    // Each frond is centred on a small oval around the trunk's top and turned by the same angle,
    // so it points outwards. Its half length of 30 exceeds the offset, so the inner ends cover the
    // trunk's end.
    for (double a : {-160.0, -120.0, -75.0, -30.0, 10.0})
        s.polygon(turnedEllipse(62 + 26 * std::cos(a * kPi / 180), 150 + 20 * std::sin(a * kPi / 180), 30, 8, a),
                  fill(0xFF43A047));
}

void globe(Shape& s) {
    const double cx = 150, cy = 160, r = 110;
    s.ellipse(cx, cy, r, r, {0xFF64B5F6, 0xFF1E88E5, 0xFF1565C0, 3});
    s.polygon({{92, 90}, {128, 76}, {146, 104}, {124, 140}, {100, 132}}, fill(0xFF81C784));
    s.polygon({{160, 130}, {206, 118}, {226, 150}, {204, 210}, {176, 196}}, fill(0xFF81C784));
    s.polygon({{84, 176}, {112, 172}, {120, 214}, {96, 226}}, fill(0xFF81C784));
    for (double k : {0.45, 0.85}) s.ellipse(cx, cy, r * k, r, line(0x70FFFFFF, 1.5));
    for (double y : {-55.0, 0.0, 55.0}) {
        // Half the chord at distance y from the centre, so the line ends on the rim: about 95.3
        // for 55, the full 110 for 0.
        double half = std::sqrt(r * r - y * y);
        s.polyline({{cx - half, cy + y}, {cx + half, cy + y}}, line(0x70FFFFFF, 1.5));
    }
    std::vector<Point> route;
    for (int i = 0; i <= 20; ++i) {
        double t = kPi * (1.1 + 0.8 * i / 20.0);
        route.push_back({cx + 132 * std::cos(t), cy + 20 + 120 * std::sin(t)});
    }
    // Stepping by 2 leaves gaps and gives ten dashes. The last ends at point 19, and the arrowhead
    // sits on point 20.
    for (size_t i = 0; i + 1 < route.size(); i += 2) s.polyline({route[i], route[i + 1]}, line(0xFFE65100, 3));
    Point tip = route.back();
    s.polygon({{tip.x + 14, tip.y + 6}, {tip.x - 8, tip.y - 8}, {tip.x - 4, tip.y + 10}}, fill(0xFFE65100));
}

void beach(Shape& s) {
    s.rect(10, 30, 280, 250, fill(0xFFD6EEFB, 0xFFEAF6FD), 16);
    sun(s, 226, 80, 22);
    s.polygon({{10, 176}, {290, 168}, {290, 222}, {10, 230}}, fill(0xFF4FA3E0, 0xFF2F7FC1));
    s.polygon({{10, 226}, {290, 214}, {290, 280}, {10, 280}}, fill(0xFFF3D999, 0xFFE6C270));
    s.polyline({{110, 262}, {128, 130}}, line(0xFF6D4C41, 4));
    const uint32_t cloth[] = {0xFFE53935, 0xFFFFFFFF, 0xFFE53935, 0xFFFFFFFF, 0xFFE53935};
    // Five slices of 34.4 degrees add up to 172, from 188 to 360, the same limits as the rim band
    // below.
    for (int i = 0; i < 5; ++i)
        s.polygon(sector(128, 134, 0, 70, 188 + i * 34.4, 188 + (i + 1) * 34.4, 6), fill(cloth[i]));
    s.polygon(sector(128, 134, 66, 70, 188, 360, 30), fill(0xFFB71C1C));
    for (int k = 0; k < 3; ++k) {
        std::vector<Point> wave;
        for (int i = 0; i <= 8; ++i) wave.push_back({30 + k * 90 + i * 7.5, 192 + 4 * std::sin(i * kPi / 2)});
        s.polyline(wave, line(0xC0FFFFFF, 2));
    }
}

void zone(Shape& s) {
    s.rect(10, 30, 280, 250, fill(0xFFE3F0FA, 0xFFF7F1E1), 16);
    s.polygon({{10, 200}, {290, 192}, {290, 280}, {10, 280}}, fill(0xFFEBD9A6, 0xFFDCC27D));
    // Plants of the zone along its road.
    struct Works {
        double x, w, h;
        uint32_t c;
    };
    for (Works b : {Works{26, 74, 70, 0xFF90A4AE}, Works{112, 92, 96, 0xFF78909C}, Works{214, 62, 56, 0xFFB0BEC5}}) {
        const double base = 206;
        s.rect(b.x, base - b.h, b.w, b.h, filled(b.c, 0xFF546E7A, 1.5), 2);
        // A window is 12 wide and is added only while more than 2 pixels would remain before the
        // right wall; widths of 74, 92 and 62 get 3, 4 and 2 windows.
        for (double x = b.x + 10; x + 14 < b.x + b.w; x += 22) s.rect(x, base - b.h + 14, 12, 12, fill(0xFFFFE082), 1);
    }
    s.rect(176, 70, 14, 40, filled(0xFF8D6E63, 0xFF5D4037, 1), 1);
    s.ellipse(190, 58, 10, 7, fill(0x90A0A0A0));
    s.ellipse(202, 46, 13, 9, fill(0x80A0A0A0));
    s.polygon({{10, 226}, {290, 216}, {290, 252}, {10, 262}}, fill(0xFF616161));
    for (int i = 0; i < 7; ++i) {
        double x = 20 + i * 40;
        // The road climbs 10 pixels over its 280, which is about 1.4 for the 40 between dash
        // starts.
        s.polyline({{x, 244 - i * 1.4}, {x + 20, 243.3 - i * 1.4}}, line(0xFFFFFFFF, 3));
    }
}

// Six factors around the factory, each a word in its own ring.
Ptr<DisplayObject> hub() {
    auto group = create<Sprite>();
    auto shape = create<Shape>();
    Shape& s = *shape;
    const double cx = 150, cy = 160;
    const char* words[] = {"الخامات", "الطاقة", "العمالة", "الأسواق", "النقل", "رأس المال"};
    const uint32_t tints[] = {0xFFFFE0B2, 0xFFFFF59D, 0xFFC8E6C9, 0xFFBBDEFB, 0xFFD1C4E9, 0xFFF8BBD0};
    const double orbit = 106, rr = 44;
    for (int i = 0; i < 6; ++i) {
        // The first ring is at the top. At 60 degree steps neighbouring centres are as far apart
        // as the orbit, 106, so rings 88 wide leave 18 between them. The spoke spans the gap from
        // the centre disc at 50 to the ring's near side at 62.
        double t = (-90 + i * 60) * kPi / 180;
        double x = cx + orbit * std::cos(t), y = cy + orbit * std::sin(t);
        s.polyline({{cx + 50 * std::cos(t), cy + 50 * std::sin(t)}, {x - rr * std::cos(t), y - rr * std::sin(t)}},
                   line(0xFF9FB6D3, 3));
        s.ellipse(x, y, rr, rr, filled(tints[i], 0xFF7A8CA5, 2));
    }
    s.ellipse(cx, cy, 50, 50, filled(0xFF546E7A, 0xFF37474F, 2));
    s.polygon({{124, 184}, {124, 150}, {140, 138}, {140, 150}, {156, 138}, {156, 150}, {172, 138}, {172, 184}},
              fill(0xFFECEFF1));
    s.rect(160, 124, 8, 20, fill(0xFFECEFF1));
    group->addChild(shape);
    for (int i = 0; i < 6; ++i) {
        // This must stay the same angle as in the first loop, or the words leave their rings.
        double t = (-90 + i * 60) * kPi / 180;
        auto label = TextObject::point(words[i], {"Simplified Arabic", 17, true, 0x000066});
        label->at(cx + orbit * std::cos(t) - label->width() / 2, cy + orbit * std::sin(t) - label->height() / 2);
        group->addChild(label);
    }
    return group;
}

// The pictures are drawn in a box this size and shown scaled to kArtSize.
constexpr double kDrawnSize = 300;

Ptr<DisplayObject> drawArt(Art art) {
    if (art == Art::Hub) return hub();
    auto s = create<Shape>();
    // There is no default, so a compiler that checks enum switches can point out an Art value
    // added later without a painter.
    switch (art) {
        case Art::Growth: growth(*s); break;
        case Art::Target: target(*s); break;
        case Art::Gauge: gauge(*s); break;
        case Art::WheatEar: wheatEar(*s); break;
        case Art::Reclamation: reclamation(*s); break;
        case Art::Tractor: tractor(*s); break;
        case Art::Drip: drip(*s); break;
        case Art::Fish: fish(*s); break;
        case Art::Balance: balance(*s); break;
        case Art::Factory: factory(*s); break;
        case Art::Pyramids: pyramids(*s); break;
        case Art::Globe: globe(*s); break;
        case Art::Beach: beach(*s); break;
        case Art::Zone: zone(*s); break;
        case Art::None:
        case Art::Hub: break;
    }
    return s;
}

}  // namespace

Ptr<DisplayObject> makeArt(Art art) {
    // The caller has to expect null. Otherwise the picture is shrunk by 250 / 300, so a card 280
    // wide shows about 233 wide, and moving it to its place is left to the caller.
    if (art == Art::None) return nullptr;
    auto a = drawArt(art);
    a->setScale(kArtSize / kDrawnSize);
    return a;
}

}  // namespace summary
