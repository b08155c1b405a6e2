#pragma once
// One object of the control server's catalog: its OBINST row with the
// OBATR attributes, and for sets its job row and schedule entry. Loaded,
// listed, saved in the caller's transaction, renamed, removed and run.
#include "ScheduleTexts.h"

#include <mfc/Arrays.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>
#include <mfc/Maps.h>

class DulConnection;
class DulStatement;

class CCatalogObject : public CObject {
public:
  enum Type { TransferDefinition = 1, DistributionSet = 2, BuildPlan = 6, ScheduledObject = 8 };
  enum Flag { Enabled = 1, New = 2, InstanceChanged = 4, AttributesChanged = 8, JobChanged = 16 };
  enum Frequency { Once = 0, Weekly = 1, Monthly = 2, NotScheduled = 3 };
  static constexpr int kChangeBits = New | InstanceChanged | AttributesChanged | JobChanged;
  static constexpr const char* kNoEntry = "      ";  // six blanks: not scheduled

  CCatalogObject();
  ~CCatalogObject() override;

  // Reads the object m_nObjectId (nothing for a new one). FALSE when a step
  // failed or a stored value did not fit: the object is then partly read.
  virtual BOOL Load(DulConnection* connection);
  // Between BeginSave and CommitSave or RollbackSave: writes the object's
  // rows, allocating the id of a new one; a set's schedule as of today.
  virtual BOOL Save();
  BOOL SaveOn(const CalendarDay& today);
  BOOL BeginSave(DulConnection* connection);
  BOOL CommitSave(DulConnection* connection);
  // Also takes back what the scheduler kept of the save and leaves the
  // object as it was before it (a new object new again).
  BOOL RollbackSave(DulConnection* connection);
  BOOL Remove(DulConnection* connection);
  // Renames the stored object at once; the host's message when refused.
  BOOL Rename(DulConnection* connection, const CString& name);
  // The schedule's frequency, date and days texts as of today; FALSE when
  // the object has no schedule to send.
  BOOL ScheduleTexts(const CalendarDay& today, CString& frequency, CString& date, CString& days) const;
  // Takes columns 7, 4, 5 and 6 of one row of the host's schedule answer.
  void ReadScheduleRow(const CString& frequency, const CString& date, const CString& days, const CString& time);
  bool HasJob() const { return m_nType == DistributionSet || m_nType == ScheduledObject; }
  CString Attribute(const char* keyword) const;

  // The statement texts of a save as the object stands: a new object's
  // OBINST row (and a set's top OBORG row), the OBINST update, the job row
  // and the attributes. A schedule's call and a run's command FALSE, with the
  // name shown, when a name is no system name; the call also when the object
  // is not scheduled.
  CString NewInstanceText() const;
  CString NewSetText() const;
  CString InstanceText() const;
  CString JobDeleteText() const;
  CString JobInsertText() const;
  CString AttributeDeleteText() const;
  CString AttributeInsertText(const CString& keyword, const CString& value) const;
  BOOL ScheduleCallText(const CString& host, const CalendarDay& today, CString& text) const;
  static BOOL SubmitText(const CString& host, const CCatalogObject& object, CString& text);
  static CString RemoveScheduleText(const CString& entry, const CString& jobName);

  static CCatalogObject* LoadObject(DulConnection* connection, long id);
  static BOOL RunObject(DulConnection* connection, long id);
  static BOOL Submit(DulConnection* connection, CCatalogObject* object);
  static BOOL LoadObjectList(DulConnection* connection, CStringArray& names, CDWordArray& ids, int type);
  static BOOL RemoveObject(long id, DulConnection* connection);
  static BOOL RemoveScheduleEntry(const CString& entry, const CString& jobName, DulConnection* connection);

  DulStatement* m_pStmt = nullptr;
  long m_nObjectId = -1;
  short m_nType = TransferDefinition;
  CString m_strName;
  CString m_strCreated;
  CString m_strChanged;
  CString m_strLifespan;
  double m_dVersion = 0.0;
  CString m_strLastSuccess;
  CString m_strLastAttempt;
  CString m_strScheduleEntry;
  CString m_strJobName = "KVFRNT";
  CMapStringToString m_mapAttributes{10};
  int m_nFrequency = NotScheduled;
  int m_nDays = 0;
  int m_nMonthlyKind = 0;
  CString m_strOnceDate;
  int m_nDayOfMonth = 0;
  CString m_strTime = "*CURRENT";
  int m_nFlags = Enabled | New;
  DulStatement* m_pIdStmt = nullptr;

protected:
  // The load steps; each FALSE when its statement failed or a value did not fit.
  BOOL LoadInstance(DulStatement* statement);
  BOOL LoadExecution(DulStatement* statement);
  BOOL LoadAttributes(DulStatement* statement);
  BOOL LoadJob(DulStatement* statement);
  BOOL LoadSchedule(DulStatement* statement);
  BOOL ReadScheduleRows(DulStatement* statement);
  // The save steps on m_pStmt (and m_pIdStmt). SaveSchedule puts the object
  // on the host's job schedule as of today; the new entry becomes
  // m_strScheduleEntry.
  BOOL CreateInstance();
  BOOL SaveSchedule(const CalendarDay& today);
  BOOL FetchHighestId(long& highest);
  BOOL SaveInstance();
  BOOL SaveJob();
  BOOL SaveAttributes();
  void FreeSaveStatements(DulConnection* connection);
  // RemoveObject, giving the schedule entry the job row named.
  static BOOL RemoveRows(long id, DulConnection* connection, CString& entry);
  // During a save: whether the object was new when it began.
  bool SavingNewObject() const { return (m_beforeSave.flags & New) != 0; }

private:
  // What a rolled-back save gives back.
  struct BeforeSave {
    long id;
    int flags;
    CString name;
    CString entry;
  };
  BeforeSave m_beforeSave{};
  CString m_newEntry;  // the schedule entry this save made, until it ends
};
