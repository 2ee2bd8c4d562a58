#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// Which kind of print server the current row is, for the configuration dialog, and the log of the
// factory-default and DHCP commands.
namespace console {

// The kind (1 to 5) from the version date and the type word; none when a get fails.
std::optional<int> CheckEngineVersion();
// The same with each get made by `get` (its result, the value text into `value`), for a dialog that
// makes its gets its own way.
using ObjectGet = std::function<std::int32_t(const QString& oid, QString& value)>;
std::optional<int> CheckEngineVersion(const ObjectGet& get);

enum FactoryCommand : int { kFactoryDefault = 1, kDhcpSelected = 2 };
// Appends one line to Factory.log in the user's data folder; false when it cannot be written.
bool LogFactoryCommand(const QString& printerName, int command);
QString FactoryLogPath();
// Tells the user that a command was carried out but its line is not in Factory.log.
void TellFactoryLogUnwritten();

}  // namespace console
