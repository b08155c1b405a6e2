/*
 * Moves applications between the configured list and the others, matching names without regard to
 * case.
 */
#include "applicationlists.h"

int ApplicationLists::Find(const QString& name) const
{
    for (int i = 0; i < configured.size(); ++i)
        if (configured[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ApplicationLists::Add(const QString& name)
{
    int found = Find(name);
    if (found >= 0)
        return found;
    ApplicationEntry entry{name, configured.isEmpty() ? std::array<bool, 3>{} : configured.front().switches};
    for (qsizetype i = 0; i < others.size(); ++i)
        if (others[i].compare(name, Qt::CaseInsensitive) == 0) {
            // Keeps the known spelling: typing "payroll" moves "Payroll" over.
            entry.name = others.takeAt(i);
            break;
        }
    configured.append(entry);
    return static_cast<int>(configured.size() - 1);
}

int ApplicationLists::Remove(int index)
{
    if (index <= 0 || index >= configured.size())
        return index;
    others.append(configured.takeAt(index).name);
    // Selects the entry that moved up, or the new last one: removing index 2 of three gives 1.
    return std::min(index, static_cast<int>(configured.size() - 1));
}
