/*
 * Builds the fixed table of the 35 fill-in-the-blank questions and answers lookups on it. On the
 * first call to members(), build() fills one Member per step from 41 to 75, withRows() then gives
 * each the row of its right choice, and the result is kept for the rest of the run. The question
 * class and the pager's marks both read this one table, so a question and the stop and letters
 * beside it come from the same data. The right choice is stored first in each member; rowsOf()
 * turns that storage order into screen rows.
 */
#include "quiz/choice/choice_members.h"

#include <algorithm>
#include <iterator>

namespace choice {

namespace {

// The run of spaces that marks a blank inside a stem. blankRun() in choice_question.cpp takes the
// first run of two or more spaces, so n must be at least 2 and no earlier double space may stand
// in the same piece.
std::string gap(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The question's constructor registers these in list order. The members here with digit runs use a
// list that starts with Font2_51.
const std::vector<std::string> kPlainFonts = {"Font_48", "Font_49"};
const std::vector<std::string> kDigitFonts = {"Font2_51", "Font_48", "Font_49"};

// A blank of one line sized to its full stops.
void pointBlank(Member& m, double width) {
    m.dotKind = TextKind::Point;
    m.dotWidth = width;
    m.dotHeight = 27.4;
}

StemPiece piece(Runs runs, Piece kind = Piece::Stem) { return {std::move(runs), kind}; }
StemPiece piece(std::string text) { return {{bold(std::move(text))}, Piece::Stem}; }

// A member whose stem is one piece with the blank after it, in Simplified Arabic and Arial.
Member plain(std::string cls, int step, std::string stem, std::array<std::string, 3> choices, std::string answer,
             int dots, bool pagerStop) {
    // The right choice must come first in `choices`, and `answer` repeats its words, sometimes
    // with trailing blanks. What is not set here keeps the defaults of Member: gapPiece -1 and
    // blankAfter 1 put the blank after the single stem piece. rightRow waits for withRows().
    Member m;
    m.className = std::move(cls);
    m.step = step;
    m.fonts = kPlainFonts;
    m.stem = {piece(std::move(stem))};
    for (size_t i = 0; i < 3; ++i) m.choices[i] = {bold(std::move(choices[i]))};
    m.answer = {bold(std::move(answer))};
    m.dots = dots;
    m.pagerStop = pagerStop;
    return m;
}

// Keep each step and class name unique: memberOf() returns the first match by name while marksOn()
// keeps the last match by step, so a duplicate could pair a question with another one's marks.
// pagerStop has to agree with kStopSteps in quiz_layout.h; step 47, for example, is false because
// it falls between the ranges 44-46 and 48-58.
std::vector<Member> build() {
    std::vector<Member> t;

    // Lesson one: what economic development is.
    {
        Member m = plain("qc1_68", 41, "  يقاس مستوى التنمية بمؤشرات منها متوسط دخل ", {"الفرد", "المصنع", "المتجر"},
                         "الفرد ", 20, false);
        m.answerColour = 0x970000;
        t.push_back(m);
    }
    {
        Member m = plain("qc2_72", 42, "", {"المزروعة", "الصحراوية", "البور"}, "المزروعة", 13, false);
        m.fonts = kDigitFonts;
        // Three runs in one piece, so the year takes its own face while the sentence is still laid
        // out as a single text with the blank after it.
        m.stem = {piece({bold("اكتمل بناء السد العالى عام "), digits("1970"), bold("م فزادت مساحة الأرض")})};
        m.dotWidth = 119.45;
        t.push_back(m);
    }
    {
        Member m = plain("qc3_73", 43, "", {"الزراعية", "السكنية", "الصناعية"}, "الزراعية", 15, false);
        m.fonts = kDigitFonts;
        m.stem = {piece({bold("بدأ العمل فى مشروع توشكى عام "), digits("1997"), bold("م لزيادة الرقعة")})};
        m.dotWidth = 132.25;
        t.push_back(m);
    }
    {
        Member m = plain("qc4_74", 44, " يعد الرى" + gap(9) + "أوفر طرق الرى فى استخدام مياه الزراعة",
                         {"بالتنقيط", "بالغمر", "بالرش"}, "بالتنقيط ", 12, true);
        // The blank falls inside piece 0. laySentence() asks for its run of spaces to be as wide
        // as the larger of the dots plus 8 pixels and the answer plus two word gaps, then centres
        // both texts on it.
        m.gapPiece = 0;
        m.dotWidth = 108.1;
        t.push_back(m);
    }
    {
        Member m = plain("qc5_75", 45, "يعتمد التوسع", {"الأفقى", "الرأسى", "العمرانى"}, "الأفقى", 9, true);
        // With gapPiece at -1 and blankAfter at 1, a second piece of kind Stem puts the blank
        // between the two pieces, where the dots and the answer share one middle.
        m.stem.push_back(piece("على استصلاح الصحارى والبور "));
        m.dotWidth = 72;
        t.push_back(m);
    }
    t.push_back(plain("qc6_76", 46, "تستقبل مصر معظم سائحيها الوافدين من", {"أوروبا", "آسيا", "أستراليا"}, "أوروبا ",
                      20, true));
    {
        Member m = plain("qc7_77", 47, "", {"المستدامة", "الزراعية", "السياحية"}, "المستدامة", 12, false);
        m.fonts = kDigitFonts;
        m.stem = {piece({bold(" أطلقت مصر استراتيجية التنمية" + gap(16) + "عام "), digits("2016"), bold("م ")})};
        m.gapPiece = 0;
        t.push_back(m);
    }
    {
        Member m = plain("qc8_78", 48, "من المقومات الطبيعية للسياحة فى مصر المناخ", {"المعتدل", "الممطر", "البارد"},
                         "المعتدل", 21, true);
        t.push_back(m);
    }
    t.push_back(plain("qc9_79", 49, "تعد السياحة مصدرا مهما من مصادر العملات ", {"الأجنبية", "المحلية", "القديمة"},
                      "الأجنبية", 24, true));
    t.push_back(plain("qc10_80", 50, "زيادة إنتاج الفدان دون زيادة مساحته هى التوسع ", {"الرأسى", "الأفقى", "الصناعى"},
                      "الرأسى", 24, true));
    t.push_back(plain("qc11_81", 51, "تعتمد صناعة السكر فى مصر على القصب ومحصول", {"البنجر", "القطن", "الكتان"},
                      "البنجر  ", 19, true));
    {
        Member m = plain("qc12_82", 52, "من الحلول المقترحة لمشكلة تفتت الملكية الزراعية",
                         {"تجميع الحيازات الصغيرة", "البناء على الأرض الزراعية", "تقسيم الأرض بين الورثة"},
                         "تجميع الحيازات الصغيرة ", 23, true);
        m.dotWidth = 296.9;
        // Only choices[0] can wrap: makeTexts() passes a width of 0 for the other two. Each extra
        // line pushes what is below down by 25 x 1.096 = 27.4 pixels; on this step the right
        // choice has row 2, the last, so only the feedback line moves.
        m.wrapChoiceWidth = 158.15;
        m.wrapAnswerWidth = 179.1;
        m.wrapHeight = 45.55;
        t.push_back(m);
    }
    t.push_back(plain("qc13_83", 53, "تناسب الأراضى الرملية فى الصحراء طريقة الرى", {"بالرش", "بالغمر", "بالحياض"},
                      "بالرش", 19, true));
    t.push_back(plain("qc14_84", 54, "يؤدى استخدام التقاوى المحسنة إلى زيادة إنتاجية", {"الفدان", "المصنع", "المنجم"},
                      "الفدان ", 19, true));
    t.push_back(plain("qc15_85", 55, "استخدام الآلات فى الحرث والحصاد يسمى الميكنة",
                      {"الزراعية", "الصناعية", "المنزلية"}, "الزراعية ", 19, true));
    t.push_back(plain("qc16_86", 56, "تقام المناطق الصناعية بعيدا عن المساكن للحد من",
                      {"التلوث", "الاستثمار", "الخدمات"}, "التلوث ", 19, true));
    t.push_back(plain("qc17_87", 57, "تقام مصانع السكر فى صعيد مصر بالقرب من حقول", {"القصب", "القمح", "الأرز"},
                      "القصب ", 19, true));
    t.push_back(plain("qc18_88", 58, "تحول التنمية الصناعية الخامات إلى منتجات أعلى", {"قيمة", "وزنا", "حجما"}, "قيمة ",
                      19, true));
    {
        Member m = plain("qc19_89", 59, "", {"العمر", "المطر", "الإنتاج"}, "العمر ", 15, false);
        m.fonts = kDigitFonts;
        m.stem = {piece({bold("يجمع دليل التنمية البشرية "), digits("3"),
                         bold(" مؤشرات هى الدخل والتعليم ومتوسط" + gap(10) + "المتوقع")})};
        m.gapPiece = 0;
        t.push_back(m);
    }
    t.push_back(plain("qc20_90", 60, "من المؤشرات الاجتماعية للتنمية معدل وفيات", {"الأطفال", "المصانع", "المحاصيل"},
                      "الأطفال ", 19, false));
    t.push_back(plain("qc21_91", 61, "توصف السياحة فى كثير من الدول بأنها صناعة بلا", {"مداخن", "عمال", "أرباح"},
                      "مداخن ", 19, true));
    t.push_back(plain("qc22_92", 62, "من المقومات العلاجية العيون المعدنية والرمال", {"الدافئة", "المتحركة", "الملوثة"},
                      "الدافئة ", 19, true));
    t.push_back(plain("qc24_93", 63, "الزيادة فى الإنتاج والدخل دون تغيير فى بنية الاقتصاد تسمى",
                      {"النمو الاقتصادى", "التنمية الشاملة", "التوسع الأفقى"}, "النمو الاقتصادى ", 19, false));
    {
        // Filled by hand because plain() would set the choices and answer in the bold text face,
        // and here they are digits. The blank lies before the percent sign in piece 0, and piece 1
        // carries the sentence on to its end.
        Member m;
        m.className = "qc25_94";
        m.step = 64;
        m.fonts = {"Font2_51", "Font_48", "Font_49", "Font_52"};
        m.stem = {piece("تستهلك الزراعة وحدها نحو" + gap(6) + "% من جملة موارد مصر"), piece("المائية ")};
        m.gapPiece = 0;
        m.dots = 4;
        pointBlank(m, 34);
        m.choices = {Runs{digits("85")}, Runs{digits("45")}, Runs{digits("15")}};
        m.answer = {digits("85"), {" ", Face::DigitsBlank}};
        m.pagerStop = true;
        t.push_back(m);
    }
    {
        Member m = plain("qc26_95", 65, "يقترب دليل التنمية البشرية من الواحد فى الدول",
                         {"المتقدمة", "النامية", "الفقيرة"}, "المتقدمة", 19, true);
        pointBlank(m, 155.9);
        t.push_back(m);
    }
    {
        Member m = plain("qc27_96", 66, "المواد" + gap(14) + "من أهم عوامل قيام الصناعة",
                         {"الخام", "الغذائية", "المنزلية"}, "الخام ", 8, false);
        m.gapPiece = 0;
        // The question brings its own stop, so pagerStop stays false; with both, two stops would
        // close the sentence.
        m.stem.push_back(piece({bold(".")}, Piece::StopInStemStyle));
        t.push_back(m);
    }
    {
        // A blank no longer than the answer: its own red full stop must not stand on the dots.
        Member m = plain("qc28_97", 67, "من وسائل تنمية الثروة السمكية تطهير", {"البحيرات", "المصانع", "الطرق"},
                         "البحيرات ", 10, false);
        // Since this piece is not of kind Stem, laySentence() treats the blank as the end of the
        // sentence and sets the stop against the answer's end, not the end of the dots.
        m.stem.push_back(piece({bold(".")}, Piece::StopInAnswerStyle));
        t.push_back(m);
    }
    t.push_back(plain("qc29_98", 68, "الفنون والحرف التقليدية من المقومات السياحية",
                      {"الثقافية", "العلاجية", "الدينية"}, "الثقافية ", 19, true));
    // makeChoiceQuestion("") finds this entry by its empty name, so no other member may leave
    // className empty.
    t.push_back(plain("", 69, "يؤدى سوء الصرف الزراعى فى الأراضى إلى تملح", {"التربة", "الهواء", "المحاصيل"}, "التربة ",
                      19, true));
    t.push_back(plain("qc31_100", 70, "من معوقات التنمية السياحية فى بعض المناطق نقص", {"الفنادق", "التلوث", "الشمس"},
                      "الفنادق ", 19, true));
    {
        // The answer repeats the first choice, the one q1a accepts.
        Member m = plain("qc32_101", 71, "تعمل المناطق الصناعية على جذب", {"الاستثمار", "التلوث", "الزحام"},
                         "الاستثمار ", 19, false);
        m.dotWidth = 182.4;
        // stemPiece() takes only the text of a stop in the blank's style and sets it in Arial, so
        // the face given here has no effect on it.
        m.stem.push_back(piece({{".", Face::Naskh}}, Piece::StopInBlankStyle));
        t.push_back(m);
    }
    t.push_back(plain("qc33_102", 72, "من عوامل قيام الصناعة فى أى مكان توافر الأيدى العاملة",
                      {"المدربة", "المريضة", "النادرة"}, "المدربة ", 19, true));
    {
        // Shares the qc33 prefix with step 72; memberOf() compares whole names, so the suffix
        // keeps them apart.
        Member m = plain("qc33_103", 73, "من عوامل قيام الصناعة القرب من مراكز الاستهلاك وهى",
                         {"الأسواق", "المناجم", "الموانئ"}, "الأسواق ", 16, true);
        pointBlank(m, 131.9);
        t.push_back(m);
    }
    t.push_back(plain("qc34_104", 74, "من أهداف التنمية الاقتصادية توفير فرص العمل والحد من",
                      {"البطالة", "الصادرات", "الاستثمار"}, "البطالة ", 19, true));
    {
        Member m = plain("qc35_105", 75, "تزداد أعداد السائحين بتحسين الطرق والمطارات ووسائل",
                         {"النقل", "الرى", "التسميد"}, "النقل ", 19, true);
        // The first choice is placed under an empty name. The click handlers use t2 and t3 but not
        // t1, so answering works the same.
        m.firstNamed = false;
        t.push_back(m);
    }
    return t;
}

// The row of each step's right choice, steps 41 to 75: each letter is right about a third of
// the time and never three times running, so that no letter pays to guess.
constexpr int kFirstStep = 41;
// Indexed by step minus 41: step 46 reads entry 5, which is 1, the second row. Rows 0, 1 and 2
// occur 12, 12 and 11 times. Entries go by position, so inserting one shifts the right row of
// every later step.
constexpr int kRightRows[35] = {
    0, 1, 2, 0, 1, 1, 2, 0, 2, 2,  // 41-50
    0, 2, 0, 2, 1, 0, 1, 0, 2, 0,  // 51-60
    1, 0, 0, 1, 1, 0, 1, 2, 0, 1,  // 61-70
    2, 1, 2, 1, 2,                 // 71-75
};

std::vector<Member> withRows(std::vector<Member> t) {
    // The range check keeps the index inside kRightRows; a step outside 41 to 75 keeps the default
    // row 0.
    for (Member& m : t)
        if (m.step >= kFirstStep && m.step < kFirstStep + int(std::size(kRightRows)))
            m.rightRow = kRightRows[m.step - kFirstStep];
    return t;
}

}  // namespace

const std::vector<Member>& members() {
    // Built once, on first use, and never changed. ChoiceQuestion holds a reference to its member
    // and memberOf() returns a pointer into this vector, so it must outlive them and must not be
    // rebuilt.
    static const std::vector<Member> table = withRows(build());
    return table;
}

std::array<size_t, 3> rowsOf(const Member& m) {
    // Clamped because layChoices() uses these rows as array indexes.
    const size_t right = size_t(std::clamp(m.rightRow, 0, 2));
    std::array<size_t, 3> rows{right, 0, 0};
    size_t next = 0;
    for (size_t i = 1; i < 3; ++i) {
        // The wrong choices take the free rows from the top, stepping over the right one. For
        // right = 1, choice 1 gets row 0, then next reaches 1 and skips to 2, giving {1, 0, 2};
        // right = 2 gives {2, 0, 1}.
        if (next == right) ++next;
        rows[i] = next++;
    }
    return rows;
}

// A linear search with an exact match. An unknown name gives null, which makeChoiceQuestion()
// traces and passes on as a null clip.
const Member* memberOf(const std::string& className) {
    for (auto& m : members())
        if (m.className == className) return &m;
    return nullptr;
}

// Joins the runs in order and drops their faces; no runs give an empty string.
std::string plainText(const Runs& runs) {
    std::string out;
    for (auto& r : runs) out += r.text;
    return out;
}

}  // namespace choice
