// A dynamic time series selection (template 21514): the time series member
// and where its latest period comes from: chosen members, a substitution
// variable, or a prompt when the report runs.
#pragma once

#include "EssbaseMember.h"

#include <CDialog.h>

#include <memory>

class DulPromptListVariable;
class EssbaseDimension;
class EssbaseReport;
class EssbaseSelectedTimeSeries;
class QComboBox;
class QListWidget;

class TimeSeriesDialog : public CDialog {
public:
    enum : UINT { IDD = 21514 };
    enum : int {
        IDC_SERIES = 1068,
        IDC_LATEST = 1066,
        IDC_SUBSTITUTION = 1103,
        IDC_PROMPT = 1023,
        IDC_FROM_LIST = 1082,
        IDC_FROM_SUBSTITUTION = 1083,
        IDC_FROM_PROMPT = 1084,
        IDC_SERIES_LABEL = 1209,
        IDC_LATEST_GROUP = 1210,
    };

    // several: more than one latest member may be chosen.
    TimeSeriesDialog(EssbaseReport& report, EssbaseDimension& dimension, EssbaseSelectedTimeSeries& selection,
                     bool several, QWidget* parent);
    ~TimeSeriesDialog() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void FillSeries();
    void FillLatest();
    void FillSubstitutionVariables();
    void OnSource();
    void OnPrompt();
    bool CheckChoice();
    void StoreSource();
    CString ChosenSeries() const;
    void Warn(unsigned text, QWidget* focus);

    EssbaseReport& m_report;
    EssbaseDimension& m_dimension;
    EssbaseSelectedTimeSeries& m_selection;
    bool m_several;
    EssbaseMemberList m_levelZero;
    std::unique_ptr<DulPromptListVariable> m_edited;
    QListWidget* m_series;
    QListWidget* m_latest;
    QComboBox* m_substitution;
};
