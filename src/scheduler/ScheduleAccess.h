#pragma once

#include <string_view>

namespace postclock {

class MainWindow;

namespace scheduler {

// A spell during which the scanner cannot read the schedule (a FIFO or a folder in its place, no
// right to read it): posts due meanwhile are neither opened nor logged, so it is said where the
// user looks. A missing file neither begins nor ends a spell. Standard error once per reason and again when the file
// can be read; the status bar's tooltip while it lasts, with the time since when; a line in History.db when it ends,
// "not read: REASON" with the times it began and ended.

// The scanner's pass could not read the whole schedule; `reason` in the file's words.
void ScheduleNotRead(MainWindow& form, std::string_view reason);
// The scanner's pass read it whole. Costs nothing while no spell lasts.
void ScheduleRead(MainWindow& form);
// The program ends: a spell that lasts until then goes into History.db.
void EndScheduleSpell(MainWindow& form);

}  // namespace scheduler
}  // namespace postclock
