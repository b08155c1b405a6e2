// The alias editors' texts from the console's language module.
#include "AdmAliasFile.h"
#include "AdmAliasTexts.h"

#include <KvResourceModule.h>

#include <QString>

CString AdmAliasText(unsigned id) { return KvResources::LoadString(id).toUtf8().constData(); }

CString AdmAliasProblemText(const AdmAliasProblem& problem) {
  // One pass over the text: an argument holding "%2" stays as it is.
  const QString form = KvResources::LoadString(problem.text);
  QString text;
  for (int at = 0; at < form.size(); ++at) {
    const int index = at + 1 < form.size() ? form[at + 1].digitValue() : -1;
    if (form[at] == '%' && index >= 1 && index <= static_cast<int>(problem.arguments.size())) {
      text += QString::fromUtf8(problem.arguments[static_cast<size_t>(index - 1)].c_str());
      ++at;
    } else {
      text += form[at];
    }
  }
  return "I - " + AdmAliasText(problem.title) + "\n" + CString(text.toUtf8().constData());
}
