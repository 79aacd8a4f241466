#pragma once

class QLineEdit;

namespace common {

class FieldHost;

// The check of a box that names a folder: one that exists on this workstation (blanks
// around it ignored) and whose name, links followed, a box would take; otherwise
// "Diretorio inválido" (with the folder and why, for such a name), without an icon,
// and the focus back on the box.
bool CheckFolderBox(FieldHost& host, QLineEdit* box);

}  // namespace common
