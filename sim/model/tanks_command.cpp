/*
 * Adds the script command that switches the fuel system's tank table by window class name and
 * answers with the class of the table then in force.
 */
#include "sim/model/tanks_command.h"

#include <optional>

namespace merrow::sim {

void AddTanksCommand(Script& script, FuelSystem& fuel) {
  script.Add("tanks",
             "tanks [FS6MAIN|FS98MAIN]: chooses the table the tank offsets follow, or shows it",
             CommandLocking::kUnderLock, [&fuel](const Command& command, JsonWriter& json) {
               ExpectArgCount(command, 0, 1);
               if (command.args.size() == 1) {
                 const std::optional<TankTable> table = TableOfClass(command.args[0]);
                 // Thrown before ChooseTable, so an unknown name leaves the table as it was.
                 if (!table) throw CommandError("the tank offsets follow FS6MAIN or FS98MAIN");
                 fuel.ChooseTable(*table);
               }
               json.String(OffsetsOf(fuel.table()).windowClass);
             });
}

}  // namespace merrow::sim
