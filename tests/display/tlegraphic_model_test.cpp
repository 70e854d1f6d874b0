/*
 * Checks CTleGraphic's model side without a window: the two 81-byte line buffers, SetLines,
 * GetSums, GetRowHeight and the debug trace that GetSums writes. SetLines keeps at most 69
 * characters of each line and zero-fills the rest of the buffer, and GetSums works from those
 * buffers, so each sums test sets its lines first. In the cases shown, GetSums returns true for a
 * pair whose check digits match and false for a wrong digit or a short line, and it still writes
 * each computed digit it can. The trace test swaps in a Qt message handler and filter rules, and
 * puts both back before it asserts.
 */
#include "display/tlegraphic.h"

#include "afx/core/recordingdc.h"
#include "rules/tlelines.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using tletest::kAo91Line1;
using tletest::kAo91Line2;

namespace {

// True when every byte in the half-open range [from, to) is zero; an empty range gives true.
bool AllZero(const char* buffer, int from, int to) {
    return std::all_of(buffer + from, buffer + to, [](char c) { return c == '\0'; });
}

TEST(TleGraphicModel, StartsWithZeroBuffersAndNoSums) {
    const CTleGraphic graphic;
    EXPECT_TRUE(AllZero(graphic.m_szLine1, 0, 81));
    EXPECT_TRUE(AllZero(graphic.m_szLine2, 0, 81));
    // Odd presets that GetSums must leave as they are when it has no lines to sum.
    int code1 = -7;
    int code2 = -8;
    EXPECT_FALSE(graphic.GetSums(&code1, &code2));
    EXPECT_EQ(code1, -7);
    EXPECT_EQ(code2, -8);
}

TEST(TleGraphicModel, SetLinesCutsAt69AndZeroFillsTheRest) {
    CTleGraphic graphic;
    const std::string long1 = kAo91Line1 + "ABCDEF"; // 75 characters
    graphic.SetLines(long1.c_str(), kAo91Line2.c_str());
    EXPECT_EQ(std::string(graphic.m_szLine1, 69), kAo91Line1);
    EXPECT_EQ(graphic.m_szLine1[68], '9');
    EXPECT_TRUE(AllZero(graphic.m_szLine1, 69, 81));
    // Bytes from 0x80 up are kept as they came.
    EXPECT_EQ(std::string(graphic.m_szLine2, 69), kAo91Line2);

    // An empty line clears its whole buffer, and a short one is kept with zeros after it.
    graphic.SetLines("", "2 5");
    EXPECT_TRUE(AllZero(graphic.m_szLine1, 0, 81));
    EXPECT_EQ(std::string(graphic.m_szLine2), "2 5");
    EXPECT_TRUE(AllZero(graphic.m_szLine2, 3, 81));
}

TEST(TleGraphicModel, SumsOfRightWrongAndShortLines) {
    CTleGraphic graphic;
    int code1 = 0;
    int code2 = 0;
    graphic.SetLines(kAo91Line1.c_str(), kAo91Line2.c_str());
    EXPECT_TRUE(graphic.GetSums(&code1, &code2));
    EXPECT_EQ(code1, 9);
    EXPECT_EQ(code2, 3);

    // A wrong digit still has the computed digit written.
    graphic.SetLines(kAo91Line1.c_str(), tletest::With(kAo91Line2, 68, '4').c_str());
    // Presets of -1 show which codes GetSums actually wrote.
    code1 = code2 = -1;
    EXPECT_FALSE(graphic.GetSums(&code1, &code2));
    EXPECT_EQ(code1, 9);
    EXPECT_EQ(code2, 3);

    // A line of 68 keeps its preset; the other line's digit is still written.
    graphic.SetLines(kAo91Line1.substr(0, 68).c_str(), kAo91Line2.c_str());
    code1 = code2 = -1;
    EXPECT_FALSE(graphic.GetSums(&code1, &code2));
    EXPECT_EQ(code1, -1);
    EXPECT_EQ(code2, 3);
}

TEST(TleGraphicModel, RowHeightAddsTheInternalLeadingOnceMore) {
    // The recording surface measures a cell of 19 with an internal leading of 3.
    CRecordingDC dc;
    CFont font;
    font.CreateFont(19, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEVICE_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, "Arial");
    CFont* pEntry = dc.SelectObject(&font);
    // The cell of 19 plus the leading of 3 counted again gives 22.
    EXPECT_EQ(CTleGraphic().GetRowHeight(&dc), 22);
    dc.SelectObject(pEntry);
    font.DeleteObject();
}

// Collects the display's trace lines.
QStringList g_trace;
void CollectTrace(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (qstrcmp(context.category, "orvanta.display") == 0) {
        g_trace << message;
    }
}

TEST(TleGraphicModel, SumsTraceIsOffUntilEnabledAndShowsLine1First) {
    CTleGraphic graphic;
    graphic.SetLines(kAo91Line1.c_str(), kAo91Line2.c_str());
    int code1 = 0;
    int code2 = 0;
    g_trace.clear();
    // The previous handler is put back before any assertion can end the test early.
    const QtMessageHandler previous = qInstallMessageHandler(CollectTrace);

    graphic.GetSums(&code1, &code2);
    EXPECT_TRUE(g_trace.isEmpty());

    QLoggingCategory::setFilterRules(QStringLiteral("orvanta.display.debug=true"));
    graphic.GetSums(&code1, &code2);
    // Empty rules undo the debug rule before the handler is restored.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    ASSERT_EQ(g_trace.size(), 1);
    EXPECT_EQ(g_trace.front().toStdString(), "Sums: 9 - 3");
}

} // namespace
