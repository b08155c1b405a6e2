/*
 * Builds one long text from a definition's fields and numbered entries of the string table.
 * DescribeDefinition joins the sections in a fixed order, each made by its own function that only
 * reads the definition. Tabs at the start of a line show its depth, so a new line needs the right
 * number of them. Source clauses come ready-made from the caller and appear only when marked
 * valid.
 */
#include "DefinitionDescription.h"

#include "CTransferDefinition.h"
#include "DefinitionEdits.h"
#include "TargetText.h"

namespace {

constexpr const char kLine[] = "\r\n";
constexpr const char kSection[] = "\r\n\r\n";
constexpr const char kBlankLine[] = "\r\n\n\t";
// 127 covers the seven low bits, one per privilege; 128 is the separate bit above them.
enum : int { kAllPrivileges = 127, kManage = 128 };

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// A date padded or cut to exactly 16 characters.
CString Date(const CString& date) {
  CString text;
  // The width pads and the precision cuts: 10 characters gain six blanks, and 26 lose their last
  // ten.
  text.Format("%-16.16s", (LPCTSTR)date);
  return text;
}

CString DateOrNone(const CString& date) { return date.IsEmpty() ? Text(241) : Date(date); }

CString Connected(CString value) {
  // The parameter is a copy, so trimming leaves the definition alone. A value of blanks only
  // counts as empty.
  value.TrimRight();
  return value.IsEmpty() ? Text(229) : value;
}

CString General(const CTransferDefinition& d, const CString& controlServer) {
  CString text = Text(231) + kLine + "\t" + Text(232), name;
  name.Format("%s (%ld)", (LPCTSTR)d.m_strName, d.m_nObjectId);
  text += d.m_strName.IsEmpty() ? Text(234) : name;
  CString sets;
  sets.Format(Text(236), (LPCTSTR)d.m_strContainers);
  // The CString conversion is needed because two plain character pointers cannot be added.
  text += CString(kLine) + "\t" + Text(333) + ": " + controlServer + "\t" + (d.m_strContainers.IsEmpty() ? Text(235) : sets);
  if (!d.m_strCreated.IsEmpty()) {
    text += CString(kLine) + "\t" + Text(238) + Date(d.m_strCreated);
    // The change date appears only beside a creation date.
    if (!d.m_strChanged.IsEmpty()) text += "\t" + Text(239) + Date(d.m_strChanged);
  }
  text += CString(kLine) + "\t" + Text(240) + DateOrNone(d.m_strLifespan);
  text += CString(kLine) + "\t" + Text(242) + DateOrNone(d.m_strLastSuccess) + "\t" + Text(243) +
          DateOrNone(d.m_strLastAttempt);
  return text;
}

// A clause's continuation lines indented by two tabs.
CString Indented(const CString& clause) {
  CString text;
  for (int i = 0; i < clause.GetLength(); ++i) {
    if (clause[i] != '\r') {
      text += clause[i];
      continue;
    }
    text += "\r\n\t\t";
    // With the loop's own step this skips three characters, the '\r' and the two after it.
    // "A\r\n\tB" becomes "A\r\n\t\tB", so each line break in a clause must be followed by one tab,
    // or the first character of the next line is lost.
    i += 2;
  }
  return text;
}

CString Clauses(const CTransferDefinition& d, const SourceClauses& clauses) {
  CString text;
  // A single table has nothing to join, so heading and joins are left out.
  if (d.m_sourceTables.size() > 1) {
    text += CString(kLine) + "\t" + Text(247);
    for (const CString& join : clauses.joins) text += "\r\n\t\t" + join;
  }
  // This order is the display order; empty clauses get no heading.
  const std::pair<const char*, const CString*> parts[] = {{"\r\n\tWhere:", &clauses.where},
                                                          {"\r\n\tHaving:", &clauses.having},
                                                          {"\r\n\tGroup by:", &clauses.groupBy},
                                                          {"\r\n\tOrder by:", &clauses.orderBy}};
  for (const auto& [heading, clause] : parts)
    if (!clause->IsEmpty()) text += heading + Indented(*clause);
  return text;
}

CString Source(const CTransferDefinition& d, const SourceClauses& clauses) {
  CString text = Text(244) + kLine + "\t" + Text(245) + Connected(d.m_strSrcServer) + "\t" + Text(61450) +
                 Connected(d.m_strSrcUid);
  if (!d.m_sourceTables.empty()) {
    text += CString(kLine) + "\t" + Text(246);
    for (const CSourceTableRef& table : d.m_sourceTables)
      text += "\r\n\t\t" + table.m_strOwner + "." + table.m_strTable;
  }
  // Server, user and tables are shown even when the statement is not valid.
  return clauses.valid ? text + Clauses(d, clauses) : text;
}

CString Columns(const CTransferDefinition& d) {
  CString text;
  for (int i = 0; i < d.m_colsTarget.GetSize(); ++i) {
    const CTargetColumn& target = *d.m_colsTarget[i];
    text += "\r\n\t\t" + target.m_strName;
    // Source and target columns are paired by position. A target column beyond the last source
    // column shows only its target type.
    if (i < d.m_colsSource.GetSize()) {
      const CTargetColumn& source = *d.m_colsSource[i];
      text += "\r\n\t\t\t" + Text(256) + source.m_strSourceExpr;
      text += "\r\n\t\t\t" + Text(357) + (HasJdbcSource(d) ? GetColumnDefinition(source) : GetTypeText(source));
    }
    text += "\r\n\t\t\t" + Text(257) + GetTypeText(target);
  }
  return text;
}

CString Privileges(int privileges) {
  CString text = Text(263);
  // The mask keeps the 128 bit out of the none, all or some choice. For 131 (128 + 2 + 1) the loop
  // adds texts 266 and 267, and the return then adds 273.
  if ((privileges & kAllPrivileges) == 0) text += Text(264);
  else if ((privileges & kAllPrivileges) == kAllPrivileges) text += Text(265);
  else
    for (int bit = 0; bit < 7; ++bit)
      if (privileges & (1 << bit)) text += Text(266 + static_cast<UINT>(bit));
  return privileges & kManage ? text + Text(273) : text;
}

CString Target(const CTransferDefinition& d) {
  CString text = Text(250) + kLine + "\t" + Text(251) + Connected(d.m_strTgtServer) + "\t" + Text(61450) +
                 Connected(d.m_strTgtUid);
  text += CString(kLine) + "\t" + Text(252) + d.m_strTgtOwner + "." + d.m_strTgtTable;
  text += CString(kLine) + "\t" + Text(253) + (d.m_strPersistence.IsEmpty() ? Text(254) : d.m_strPersistence);
  text += CString(kLine) + "\t" + Text(255) + Columns(d);
  CString limit;
  limit.Format(Text(259), d.m_nRowLimit);
  // A row limit of -1 selects the fixed text 258; other values, 0 included, appear as formatted
  // numbers.
  text += kBlankLine + (d.m_nRowLimit == -1 ? Text(258) : limit);
  text += kBlankLine + Privileges(d.m_nPublicPrivs);
  // The flags are separate bits, so either line, both or neither can appear.
  if (d.m_nDefFlags & CTransferDefinition::IgnoreDecErrors) text += kBlankLine + Text(260);
  if (d.m_nDefFlags & CTransferDefinition::StampTargetRows) text += kBlankLine + Text(261);
  return text;
}

CString Indexes(const CTransferDefinition& d) {
  CString text = CString("\t") + Text(274);
  if (d.m_indexes.GetSize() == 0) return text + Text(275);
  for (int i = 0; i < d.m_indexes.GetSize(); ++i) text += "\r\n\t\t" + GetIndexText(*d.m_indexes[i]);
  // Reached only with at least one index, so a definition without indexes never shows this line.
  if (d.m_nDefFlags & CTransferDefinition::AutoIndexDrop) text += "\r\n\t\t" + Text(276);
  return text;
}

// The statements run on the target (3) or the source (5); the reserved ones
// are not shown.
CString Statements(const CTransferStatementArray& statements, UINT heading, UINT none) {
  CString text = CString("\t") + Text(heading);
  // The none text depends on the array being empty. If it holds only statements of other run
  // modes, the heading stands alone.
  if (statements.GetSize() == 0) return text + Text(none);
  for (int i = 0; i < statements.GetSize(); ++i) {
    const CTransferStatement& statement = *statements[i];
    if (statement.m_nRunMode != CTransferStatement::OnTarget && statement.m_nRunMode != CTransferStatement::OnSource)
      continue;
    text += "\r\n\t\t" + Text(statement.m_nRunMode == CTransferStatement::OnTarget ? 281 : 282) + statement.m_strSql;
    // The SQL states line follows its own statement and is left out when there are none.
    if (!statement.m_strSqlStates.IsEmpty()) text += "\r\n\t\t" + Text(283) + statement.m_strSqlStates;
  }
  return text;
}

}  // namespace

CString DescribeDefinition(const CTransferDefinition& d, const CString& controlServer, const SourceClauses& clauses) {
  CString text = General(d, controlServer);
  text += kSection + Source(d, clauses);
  text += kSection + Target(d);
  text += kSection + Indexes(d);
  text += kSection + Statements(d.m_stmtsPre, 277, 278);
  text += kSection + Statements(d.m_stmtsPost, 279, 280);
  // The SELECT comes from the definition's stored statement, not from the clauses, so it is shown
  // even when those are not valid.
  const CString& select = d.m_stmtSource.m_strSql;
  text += CString(kSection) + "\t" + Text(61448) + kLine + (select.IsEmpty() ? Text(61449) : select);
  return text + kLine;
}
