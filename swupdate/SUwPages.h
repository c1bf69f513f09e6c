// The pages of the software update wizard (SUwSheet): the package or version, the target
// folder or FTP server, the accounts, the time of the update, and the summary with the
// finish. Their values are what the wizard writes on Finish; each page checks its own on
// Next and stays, after its message, when they do not pass.
#pragma once

#include "infra/BackgroundTask.h"
#include "res/dialogs/SoftwareUpdateIds.h"
#include "swupdate/SUCopy.h"
#include "ui/PropertySheet.h"

#include <cstdint>
#include <memory>
#include <string>

class CancelDialog;
class CDialog;
class SUwSheet;

// A text as its record field keeps it: at most the field's size less its terminating NUL.
// A text past that would only slow the page that shows it.
std::string FieldText(std::string text, size_t fieldSize);
// The page's edit takes no more than its field keeps.
void LimitToField(CDialog& page, int32_t id, size_t fieldSize);

// Page 1: a new package (its description file) or an existing version of the server.
class SUw1SourcePage : public CPropertyPage, public SUw1SourcePageIds {
public:
    SUw1SourcePage();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    BOOL OnSetActive() override;
    int32_t OnWizardNext() override;

    // Takes the package the description file names; false when refused or declined.
    bool LoadPackage(const std::string& path);
    // Takes the version chosen in the list; false when it cannot be used.
    bool SelectExistingVersion();
    // The page's check for Next: a package or version is taken (and, when asked, kept
    // although a later version exists).
    bool Validate();
    uint64_t GetNodeTypeMask() const;

    // The texts shown (what the writer takes as the package's).
    std::string m_path, m_name, m_description, m_rpx, m_build, m_application, m_nodeType, m_file, m_parameters;
    // Where the install file is read from: beside the description, or the version's own.
    std::string m_fullInstallPath;
    bool m_loaded = false;
    // The path is the kernel's (a version re-used), not one typed or chosen here; it lies
    // on a mounted share; the user confirmed reading the file there.
    bool m_sourceFromKernel = false;
    bool m_sourceOnShare = false;
    bool m_sourceConfirmed = false;

private:
    SUwSheet& Sheet() const;
    void OnNew();
    void OnUpdate();
    void OnPathChanged();
    void OnBrowse();
    void OnVersionChosen();
    void EmptyTexts(bool keepPath);
    bool IsNewChosen() const;
    bool m_filling = false;

    static const MsgEntry<SUw1SourcePage> kMessageMap[5];
};

// Page 2: the network folder or the FTP server the install file is copied to.
class SUw2TargetPage : public CPropertyPage, public SUw2TargetPageIds {
public:
    SUw2TargetPage();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    BOOL OnSetActive() override;
    int32_t OnWizardNext() override;
    int32_t OnWizardBack() override;

    void UpdateTargetControls();

    std::string m_networkFolder, m_ftpAddress, m_ftpFolder, m_ftpUser, m_ftpPassword;
    bool m_ftp = false;
    bool m_forcedFtp = false;
    bool m_goingBack = false;

private:
    SUwSheet& Sheet() const;
    void OnNetwork();
    void OnFtp();
    void OnBrowse();
    void Focus(int32_t id);

    static const MsgEntry<SUw2TargetPage> kMessageMap[3];
};

// Page 3: the account the install runs under, its parameters, the nodes' FTP login.
class SUw3UserPage : public CPropertyPage, public SUw3UserPageIds {
public:
    SUw3UserPage();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    int32_t OnWizardNext() override;
    int32_t OnWizardBack() override;

    void SetAccountValues(const std::string& impName, const std::string& impPassword, const std::string& impDomain,
                          const std::string& params, const std::string& ftpName, const std::string& ftpPassword);

    std::string m_ftpFolder, m_ftpAddress, m_ftpName, m_ftpPassword;
    std::string m_impName, m_impPassword, m_impDomain, m_params;

private:
    SUwSheet& Sheet() const;
};

// Page 4: the nodes' confirmation, the required version, when the update runs.
class SUw4RunPage : public CPropertyPage, public SUw4RunPageIds {
public:
    enum Mode { RunNow = 0, Schedule = 1, RunLater = 2 };

    SUw4RunPage();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    BOOL OnSetActive() override;
    int32_t OnWizardNext() override;
    int32_t OnWizardBack() override;

    void SetRunValues(int64_t start, int64_t end, bool schedule, int32_t updateMode, const std::string& question,
                      bool required);
    void UpdateRunControls();
    // The text of the confirmation entry chosen; empty when none.
    std::string GetModeText() const;
    // The schedule window as 4-byte time values: each date with its time of day.
    uint32_t GetWindowStart() const;
    uint32_t GetWindowEnd() const;

    int64_t m_startDate = 0, m_startTime = 0, m_endDate = 0, m_endTime = 0;
    int32_t m_confirmMode = 0;
    std::string m_question;
    int32_t m_required = 0;
    int32_t m_runMode = RunNow;
    // The pickers show the present moment the next time the page shows.
    bool m_timesFromNow = true;

private:
    SUwSheet& Sheet() const;
    void OnRunMode();
    void OnConfirmationChosen();

    static const MsgEntry<SUw4RunPage> kMessageMap[4];
};

// Page 5: the summary, and the finish: the copy on a worker thread under a progress dialog
// whose Cancel stops it, then the write on the UI thread. The page stays live meanwhile;
// when the copy has ended, the write runs and the wizard ends as Finish ends it.
class SUw5ProgressPage : public CPropertyPage, public SUw5ProgressPageIds {
public:
    SUw5ProgressPage();
    ~SUw5ProgressPage() override;

    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    int32_t OnWizardBack() override;
    // The wizard's Cancel (or its close box) while the copy runs stops the copy; the
    // wizard stays for another try.
    BOOL OnQueryCancel() override;

    // Cancel pressed on the progress dialog: the copy stops and the dialog goes at once.
    void CancelCopy();
    // Ends a copy under way and waits for its worker (the wizard's window goes).
    void StopCopy();
    // A copy of a finish attempt runs (or winds up after a cancel).
    bool IsCopying() const;
    const SUCopy* GetCopier() const { return m_copier.get(); }
    const CancelDialog* GetProgressDialog() const { return m_progress.get(); }

    std::string m_summary;

private:
    SUwSheet& Sheet() const;
    void HideProgress();
    void OnCopyEnded(bool copied);
    void OnCopyCancelled();
    // The write of a finish whose copy is done (or due to none); TRUE when the wizard ends.
    BOOL Write();

    std::unique_ptr<CancelDialog> m_progress;
    // The copier outlives the task whose worker uses it: declared first, it goes last.
    std::unique_ptr<SUCopy> m_copier;
    std::unique_ptr<BackgroundTask<bool>> m_task;
    // The copy of this finish attempt ended well: the Finish pressed again by its end
    // goes on to the write.
    bool m_copied = false;
    // What a task posted to the UI thread asks for the page through: gone with the page.
    std::shared_ptr<SUw5ProgressPage*> m_self;
};
