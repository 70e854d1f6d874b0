// orvanta-render: draws the debug grid, the template grid and the verdict badge for a
// pair of TLE lines into one PNG, with the painters and surfaces that the dialog uses.
//
//   orvanta-render -o grid.png "1 25544U ..." "2 25544 ..."
//   orvanta-render -o grid.png -f tests/data/tle/vallado/TWOLINE.TXT -n 108
//
// -n names the line number (from 1) of line 1 in the file; line 2 is the next line.
#include "afx/core/cp1252.h"
#include "afx/qt/draw/qtdc.h"
#include "display/tlegraphic.h"
#include "rules/tlechecker.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// The sizes of the dialog's three display controls.
const CRect kGridView(0, 0, 710, 80);
// kMargin is the gap in pixels around and between the parts of the sheet, and kCaption is the
// height of the text row above each part.
const CRect kBadgeView(0, 0, 77, 32);
constexpr int kMargin = 10;
constexpr int kCaption = 18;

// Command-line text to the single-byte characters of the lines.
std::string ToLine(const QString& text) {
    // Each code point becomes one byte through cp1252::FromUnicode, so the lines hold the same
    // single-byte text the dialog works on.
    std::string line;
    for (const char32_t codePoint : text.toUcs4()) {
        line += static_cast<char>(cp1252::FromUnicode(codePoint));
    }
    return line;
}

bool ReadPair(const QString& path, int lineNumber, std::string& line1, std::string& line2) {
    QFile file(path);
    if (lineNumber < 1 || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lineNumber >= lines.size()) {
        return false;
    }
    auto take = [&](int index) {
        QByteArray line = lines.at(index);
        // A file with CRLF line ends would otherwise leave a carriage return at the end of each
        // line.
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // A UTF-8 line as the dialog's box would hold it after a paste; any other line is
        // taken as single-byte text already.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(line);
        // Bytes that are not valid UTF-8 are kept exactly as read instead of being replaced by the
        // decoder.
        return utf8.hasError() ? line.toStdString() : ToLine(text);
    };
    line1 = take(lineNumber - 1);
    line2 = take(lineNumber);
    return true;
}

// Each view is drawn on its own white image of the view's size, through the same device-context
// interface the dialog's controls use.
QImage DrawView(const CRect& view, const std::function<void(CDC*)>& draw) {
    QImage image(view.Width(), view.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    draw(&dc);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the tool run without a display, but a platform already set in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Draws the three display views of a TLE pair into a PNG.");
    parser.addHelpOption();
    parser.addOption({{"o", "output"}, "PNG file to write.", "file"});
    parser.addOption({{"f", "file"}, "Text file that holds the pair.", "file"});
    parser.addOption(
        {{"n", "line"}, "Line number (from 1) of line 1 in the file (default 1).", "number", "1"});
    parser.addPositionalArgument("line1", "Line 1, when no file is given.");
    parser.addPositionalArgument("line2", "Line 2, when no file is given.");
    parser.process(app);

    std::string line1;
    std::string line2;
    if (parser.isSet("file")) {
        // toInt() gives 0 for text that is not a number, which ReadPair then refuses.
        if (!ReadPair(parser.value("file"), parser.value("line").toInt(), line1, line2)) {
            std::fprintf(stderr, "orvanta-render: cannot read the pair from %s\n",
                         qPrintable(parser.value("file")));
            return 1;
        }
    } else if (parser.positionalArguments().size() == 2) {
        line1 = ToLine(parser.positionalArguments().at(0));
        line2 = ToLine(parser.positionalArguments().at(1));
    } else {
        // showHelp prints the help and ends the program with exit code 2.
        parser.showHelp(2);
    }
    if (!parser.isSet("output")) {
        std::fprintf(stderr, "orvanta-render: give the PNG file with -o\n");
        return 2;
    }

    CTleGraphic graphic;
    graphic.SetLines(line1.c_str(), line2.c_str());
    // The checker gets 81-byte zero-filled buffers, and at most 80 characters are copied, so a
    // longer line is cut at 80 and the last byte always stays a terminating zero.
    char buffer1[81] = {};
    char buffer2[81] = {};
    line1.copy(buffer1, 80);
    line2.copy(buffer2, 80);
    const bool valid = CTleChecker().CheckTle(buffer1, buffer2);
    // Counts both lines plus two characters between them: 140 for two lines of 69.
    const int textLength = static_cast<int>(line1.size() + line2.size() + 2);

    const QImage debug = DrawView(kGridView, [&](CDC* pDC) { graphic.DrawDebug(pDC, kGridView); });
    const QImage reference =
        DrawView(kGridView, [&](CDC* pDC) { graphic.DrawTemplate(pDC, kGridView); });
    const QImage badge = DrawView(
        kBadgeView, [&](CDC* pDC) { graphic.DrawVerdict(pDC, kBadgeView, valid, textLength); });

    // The sheet holds two grid rows and then the badge row: with these sizes, each row is 108
    // high, so the sheet is 730 by 10 + 216 + 18 + 32 + 10 = 286.
    const int rowHeight = kCaption + kGridView.Height() + kMargin;
    QImage sheet(kGridView.Width() + 2 * kMargin,
                 kMargin + 2 * rowHeight + kCaption + kBadgeView.Height() + kMargin,
                 QImage::Format_RGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    {
        QPainter p(&sheet);
        p.setPen(Qt::black);
        int y = kMargin;
        const std::pair<const char*, const QImage*> parts[] = {
            {"Debug grid", &debug}, {"Reference (AO-91)", &reference}, {"Verdict", &badge}};
        for (const auto& [caption, image] : parts) {
            // The caption's baseline sits 5 pixels above the top of its image.
            p.drawText(QPoint(kMargin, y + kCaption - 5), QString::fromLatin1(caption));
            p.drawImage(QPoint(kMargin, y + kCaption), *image);
            // The next part starts below this image's own height, so the short badge takes less
            // room than a grid.
            y += kCaption + image->height() + kMargin;
        }
    }
    // A failed write ends with exit code 1, as an unreadable input file does.
    if (!sheet.save(parser.value("output"), "PNG")) {
        std::fprintf(stderr, "orvanta-render: cannot write %s\n",
                     qPrintable(parser.value("output")));
        return 1;
    }
    return 0;
}
