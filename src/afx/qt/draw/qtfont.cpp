#include "afx/qt/draw/qtfont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

struct FaceStandIn {
    const char* requested;
    const char* standIn;
};
// The one table of stand-ins, for dialog templates and drawn text alike. Face names
// are compared ignoring case, as the systems that name these faces compare them.
constexpr FaceStandIn kStandIns[] = {
    {"Arial", "Liberation Sans"},         {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"}, {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},  {"MS Shell Dlg 2", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},        {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},       {"Times New Roman", "Liberation Serif"},
};

constexpr int kDefaultCellHeight = 16;

QFont::StyleHint StyleHintOf(BYTE pitchAndFamily) {
    if ((pitchAndFamily & 0x03) == FIXED_PITCH) {
        return QFont::Monospace;
    }
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return QFont::Serif;
    case FF_SWISS:
        return QFont::SansSerif;
    case FF_MODERN:
        return QFont::Monospace;
    case FF_SCRIPT:
        return QFont::Cursive;
    case FF_DECORATIVE:
        return QFont::Decorative;
    default:
        return QFont::AnyStyle;
    }
}

int CellHeight(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.descent();
}

// The largest em size whose cell does not exceed the wanted height.
int EmSizeForCell(QFont font, int nCellHeight) {
    font.setPixelSize(nCellHeight);
    const int measured = std::max(1, CellHeight(font));
    int em = std::max(1, nCellHeight * nCellHeight / measured);
    font.setPixelSize(em);
    while (em > 1 && CellHeight(font) > nCellHeight) {
        font.setPixelSize(--em);
    }
    // A face that does not scale (a bitmap face) keeps its cell at every size: the em
    // then stops at the cell height.
    while (em < nCellHeight) {
        font.setPixelSize(em + 1);
        if (CellHeight(font) > nCellHeight) {
            break;
        }
        ++em;
    }
    return em;
}

} // namespace

namespace {
QFont RealiseLogFont(const LOGFONT& logFont);
}

QString ResolveFaceName(const char* pszFaceName) {
    const QString requested = QString::fromLatin1(pszFaceName == nullptr ? "" : pszFaceName);
    if (requested.isEmpty() || QFontDatabase::hasFamily(requested)) {
        return requested;
    }
    for (const FaceStandIn& standIn : kStandIns) {
        if (requested.compare(QLatin1String(standIn.requested), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(standIn.standIn);
        }
    }
    return requested;
}

QFont QFontFromLogFont(const LOGFONT& logFont) {
    // Painters create the same few fonts on every paint; fitting a cell height takes
    // several measurements, so each description is realised once per thread.
    struct Realised {
        LOGFONT logFont;
        QFont font;
    };
    thread_local std::vector<Realised> cache;
    for (const Realised& entry : cache) {
        if (entry.logFont == logFont) {
            return entry.font;
        }
    }
    QFont font = RealiseLogFont(logFont);
    if (cache.size() >= 64) {
        cache.erase(cache.begin());
    }
    cache.push_back({logFont, font});
    return font;
}

namespace {
QFont RealiseLogFont(const LOGFONT& logFont) {
    QFont font;
    const QString face = ResolveFaceName(logFont.lfFaceName);
    if (!face.isEmpty()) {
        font.setFamilies(QStringList{face});
    }
    font.setStyleHint(StyleHintOf(logFont.lfPitchAndFamily),
                      logFont.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias
                                                                  : QFont::PreferDefault);
    const int weight = logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : logFont.lfWeight;
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    font.setKerning(false);

    if (logFont.lfHeight < 0) {
        font.setPixelSize(-logFont.lfHeight);
    } else {
        const int cell = logFont.lfHeight > 0 ? logFont.lfHeight : kDefaultCellHeight;
        font.setPixelSize(EmSizeForCell(font, cell));
    }
    // A requested average width stretches the face.
    if (logFont.lfWidth > 0) {
        const int average = QFontMetrics(font).averageCharWidth();
        if (average > 0) {
            font.setStretch(std::clamp(logFont.lfWidth * 100 / average, 1, 4000));
        }
    }
    return font;
}
} // namespace

QFont QFontFromCFont(const CFont& font) {
    return QFontFromLogFont(font.GetLogFont());
}
