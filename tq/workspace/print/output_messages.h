// The texts of the print and mail commands, registered in the process's string table.
#pragma once

namespace tq {

void EnsureOutputMessageTexts();

}  // namespace tq
