/*
 * Reads a whole file, given by its path in the system's bytes, into UTF-8. It refuses a missing
 * path, anything that is not a regular file and a file over nMaxBytes, and gives the reason in
 * strWhy. Bytes that are not valid UTF-8 are converted with cp1252::ToUtf8.
 */
#include "afx/qt/window/textfile.h"

#include "afx/core/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

bool AfxReadTextFile(const std::string& strPath, std::size_t nMaxBytes, std::string& strUtf8,
                     std::string& strWhy) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(strPath));
    const QFileInfo info(path);
    if (!info.exists()) {
        strWhy = "No such file or directory";
        return false;
    }
    if (!info.isFile()) {
        strWhy = info.isDir() ? "is a folder" : "is not a regular file";
        return false;
    }
    if (static_cast<std::size_t>(info.size()) > nMaxBytes) {
        // Shifting by 20 gives the limit in whole mebibytes: 5242880 reads "5 MB", and any limit
        // under 1048576 reads "0 MB".
        strWhy = "is larger than " + std::to_string(nMaxBytes >> 20) + " MB";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        strWhy = file.errorString().toStdString();
        return false;
    }
    // One more byte than allowed tells a file that grew since it was measured.
    const QByteArray bytes = file.read(static_cast<qint64>(nMaxBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        strWhy = file.errorString().toStdString();
        return false;
    }
    if (static_cast<std::size_t>(bytes.size()) > nMaxBytes) {
        strWhy = "is larger than " + std::to_string(nMaxBytes >> 20) + " MB";
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // When the bytes are not valid UTF-8, the raw bytes are converted, not the decoded text.
    if (utf8.hasError()) {
        strUtf8 = cp1252::ToUtf8(std::string_view(bytes.constData(), bytes.size()));
    } else {
        strUtf8 = text.toStdString();
    }
    return true;
}
