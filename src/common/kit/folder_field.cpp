#include "common/kit/folder_field.h"

#include <QLineEdit>
#include <QString>

#include "common/kit/field_host.h"
#include "common/services/text.h"

namespace common {

bool CheckFolderBox(FieldHost& host, QLineEdit* box) {
    const QString folder = box->text().trimmed();
    if (folder.isEmpty() || !FolderExists(folder))
        return host.refuse(box, QStringLiteral("Diretorio inválido"), platform::MsgIcon::None);
    // A plain name may be a link to a folder whose own name no box would take: the
    // files later chosen or written there would carry it.
    if (const std::optional<QString> why = RefusedTargetName(folder))
        return host.refuse(box,
                           QStringLiteral("Diretorio inválido: o caminho leva a um diretório cujo "
                                          "nome não pode ser aceito.\n%1\n%2")
                               .arg(folder, *why),
                           platform::MsgIcon::None);
    return true;
}

}  // namespace common
