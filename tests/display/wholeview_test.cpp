// Whole-view recordings kept as reviewed text files. After a deliberate change of a
// painter, regenerate them with ORVANTA_UPDATE_RECORDINGS=1 (the tests whose recording it
// wrote fail), review the difference and run again without it.
#include "display/tlegraphic.h"

#include "afx/core/recordingdc.h"
#include "readfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A real set with a blank exponent sign, a blank designator and a stale checksum.
std::string RealLine(int lineNumber) {
    std::ifstream in(std::string(ORVANTA_TLE_DATA) + "/vallado/TWOLINE.TXT", std::ios::binary);
    std::string line;
    for (int n = 0; n < lineNumber && std::getline(in, line); ++n) {
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// The drawing calls, one a line: how a painter measures text is its own business, so the
// measuring calls are left out and a painter may measure differently and draw the same.
std::string Drawing(const CRecordingDC& dc) {
    std::string text;
    for (const CRecordedOp& op : dc.Ops()) {
        if (op.kind != CRecordedOp::Kind::GetTextMetrics &&
            op.kind != CRecordedOp::Kind::GetTextExtent) {
            text += op.ToString() + "\n";
        }
    }
    return text;
}

// The drawing against the kept recording. With ORVANTA_UPDATE_RECORDINGS set, a drawing that
// differs is written over the recording and the test still fails: a run passes only on the
// recordings it read, never on those it just wrote.
void ExpectRecording(const CRecordingDC& dc, const std::string& name) {
    const std::string path = std::string(ORVANTA_RECORDINGS) + "/" + name;
    const std::string drawn = Drawing(dc);
    const std::string kept = ReadFile(path);
    if (drawn != kept && std::getenv("ORVANTA_UPDATE_RECORDINGS") != nullptr) {
        std::ofstream(path, std::ios::binary) << drawn;
        ADD_FAILURE() << "wrote " << path
                      << ": review the difference, then run without ORVANTA_UPDATE_RECORDINGS";
        return;
    }
    EXPECT_EQ(drawn, kept) << "recording differs from " << path;
}

TEST(WholeView, DebugViewOfARealFaultySet) {
    const std::string line1 = RealLine(108);
    const std::string line2 = RealLine(109);
    ASSERT_EQ(line1.substr(0, 8), "1 11416U");
    ASSERT_EQ(line2.substr(0, 7), "2 11416");
    CTleGraphic graphic;
    graphic.SetLines(line1.c_str(), line2.c_str());
    CRecordingDC dc;
    graphic.DrawDebug(&dc, CRect(0, 0, 690, 80));
    ExpectRecording(dc, "debug_noaa06.txt");
}

TEST(WholeView, TemplateView) {
    CTleGraphic graphic;
    CRecordingDC dc;
    graphic.DrawTemplate(&dc, CRect(0, 0, 690, 80));
    ExpectRecording(dc, "template_ao91.txt");
}

TEST(WholeView, VerdictBadge) {
    CTleGraphic graphic;
    CRecordingDC dc;
    graphic.DrawVerdict(&dc, CRect(0, 0, 77, 32), false, 140);
    ExpectRecording(dc, "verdict_invalid.txt");
}

} // namespace
