#pragma once
// The list commands the grid's letter keys and double click ask for. The
// main window routes the grid's requests here; a command left empty does
// nothing.

#include <functional>

namespace kestrel {

struct MainFormGridCommands {
    std::function<void()> freshInsert;  // N: new record
    std::function<void()> recordEdit;   // E, double click: edit the current record
    std::function<void()> deleteRows;   // D: delete the selected records
    std::function<void()> mail;         // M: the mail button
    std::function<void()> contact;      // F: the BBS/form button
};

}  // namespace kestrel
