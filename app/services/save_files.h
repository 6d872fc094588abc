#pragma once
// How the program's saves name the files they write on this computer, where
// their dialogs start, and the question before they replace a file.
#include <QString>
#include <QStringList>

class CReg;
class Prompt;
class QWidget;

// A saved evaluation: the picture as shown and a page beside it. A name
// chosen with ".bmp", ".htm" or ".html" gives the two that name without it;
// any other name keeps itself whole and gets both extensions added.
struct EvaluationFiles {
    QString picture;  // <name>.bmp
    QString page;     // the chosen ".htm"/".html" name, else <name>.htm
};
EvaluationFiles EvaluationFilesFor(const QString& chosen);

// The files of `paths` that exist, asked about once: `question` is a
// language string with %1 the folder and %2 the file names, one a line.
// True when none exists or the operator answered Yes.
bool MayReplace(Prompt& prompt, QWidget* owner, const QString& caption, const QString& question,
                const QStringList& paths);

// The folder a file or folder dialog starts in: the one remembered under
// "\Common" `value` (settings may be null) while it exists, else `documents`
// while it exists, else the home folder (a dialog given a missing folder
// opens somewhere else).
QString StartFolder(CReg* settings, const QString& value, const QString& documents);

// Remembers `folder` under "\Common" `value` for the next StartFolder;
// false when the settings file did not take it (the caller tells the
// operator; the save itself goes on).
bool RememberFolder(CReg& settings, const QString& value, const QString& folder);
