#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/database_errors.h"

// Help documents: a folder HELP next to the program, one document per topic (a
// function code, or the general topic) named after it, as .DOC, .TXT, .PDF or .CHM.
namespace frame {

// Starts the viewer of a document; the failure when it would not start.
using HelpStarter = std::function<std::optional<platform::ErrorInfo>(const QString& document)>;

// The HELP folder in the program's folder (its name matched without regard to
// case); where there is none, the path it would have (HELP beside the program).
QString HelpFolder();

// The document of the topic in the folder: the first of .DOC, .TXT, .PDF and .CHM
// that exists (names matched without regard to case); empty when none does.
QString HelpDocument(const QString& folder, const QString& topic);

// Opens the help document of the topic (trimmed). A blank topic or a missing
// document does nothing; without the folder the user is told that no help is
// installed and where it is looked for (HelpMissingMessage); a viewer that will not
// start shows the standard error box with "Erro na Instalação do Aplicativo".
QString HelpMissingMessage(const QString& folder);
void ShowHelp(const QString& topic);
void ShowHelp(const QString& topic, const QString& folder, const HelpStarter& start);

}  // namespace frame
