#include "app/orvanta.h"

#include "dialog/orvantadlg.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

BEGIN_MESSAGE_MAP(COrvantaApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

COrvantaApp::COrvantaApp() = default;

COrvantaApp theApp;

namespace {

// Usage errors end with 2, as orvanta-check's do.
constexpr int kUsageError = 2;

// The program's command line, described once for --help and for the parse. Help and the
// version are options of our own: the parser's stock help would offer Qt's options, which
// only the application can list.
struct SCommandLine {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Print this help message and exit")};
    QCommandLineOption version{QStringLiteral("version"),
                               QStringLiteral("Display program version information and exit")};

    SCommandLine() {
        parser.setApplicationDescription(QStringLiteral(
            "Checks a two-line element set (TLE) column by column and helps repair it.\n"
            "A file given (a TLE, or an OMM message in KVN, XML, JSON or CSV), or dropped\n"
            "on the window, brings its first set into the box."));
        // "-style" is one of Qt's options, not -s -t -y -l -e.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("file"),
                                     QStringLiteral("A file whose first set the box shows"),
                                     QStringLiteral("[file]"));
    }
};

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

} // namespace

bool COrvantaApp::AnswerCommandLine(int argc, char** argv, int& nExitCode) {
    SCommandLine line;
    // Qt's own options (-style, -platform, ...) are unknown here: the application takes
    // them once it exists, and InitInstance judges what is left.
    line.parser.parse(Arguments(argc, argv));
    if (line.parser.isSet(line.help)) {
        QString text = line.parser.helpText();
        // Without an application object the parser cannot name the program.
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("orvanta"));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        nExitCode = 0;
        return true;
    }
    if (line.parser.isSet(line.version)) {
        std::printf("orvanta %s\n", orvanta_version::kFileVersion);
        nExitCode = 0;
        return true;
    }
    return false;
}

BOOL COrvantaApp::InitInstance() {
    InitCommonControls();
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey("Orvanta");

    QCoreApplication::setApplicationVersion(QString::fromLatin1(orvanta_version::kFileVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvanta"));

    SCommandLine line;
    QCommandLineParser& parser = line.parser;
    if (!parser.parse(QCoreApplication::arguments()) || parser.positionalArguments().size() > 1) {
        const QString error = parser.errorText().isEmpty()
                                  ? QStringLiteral("one file at most: the box holds one set")
                                  : parser.errorText();
        std::fprintf(stderr, "orvanta: %s\nTry 'orvanta --help'.\n",
                     error.toLocal8Bit().constData());
        m_nExitCode = kUsageError;
        return FALSE;
    }

    COrvantaDlg dlg;
    if (!parser.positionalArguments().isEmpty()) {
        dlg.m_strOpenFile = QFile::encodeName(parser.positionalArguments().front()).toStdString();
    }
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;

    // The dialog has closed: no message loop of our own.
    return FALSE;
}

int COrvantaApp::ExitInstance() {
    CWinApp::ExitInstance();
    return m_nExitCode;
}
