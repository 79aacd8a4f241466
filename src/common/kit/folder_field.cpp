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
    return true;
}

}  // namespace common
