// SUwSheet: the software update wizard. Five pages gather a package (or an existing
// version), where its install file goes, the accounts and when the nodes update; the last
// copies the file and writes the version and the nodes' update settings to the server
// (SUwWriter). The sheet pre-fills the later pages whenever page 1 takes a package anew.
#pragma once

#include "shell/tools/DeviceTools.h"
#include "swupdate/SUwPages.h"
#include "swupdate/SUwWriter.h"

#include <functional>
#include <memory>
#include <string>

class CComboBox;
class CKernelData;
class UiExecutor;

class SUwSheet : public CPropertySheet {
public:
    SUwSheet(const std::string& caption, CKernelData* server, CWnd* parent = nullptr, int32_t firstPage = 0);
    SUwSheet(uint32_t captionId, CKernelData* server, CWnd* parent = nullptr, int32_t firstPage = 0);
    ~SUwSheet() override;

    CKernelData* GetServer() const { return m_server; }
    SUwWriter& Writer() { return m_writer; }
    uint64_t GetNodeTypeMask() const;
    bool IsExistingVersion() const { return m_existing; }
    bool IsFtp() const { return m_ftp; }

    void FillVersionCombo(CComboBox& list);
    void LoadVersionIntoPages(bool existing);
    void LoadTemplateDefaults(bool usePackageParams, bool existing);
    void SetTarget(bool ftp, const std::string& ftpAddress, const std::string& ftpFolder);

    // The install file's source and where it goes (the folder, or with the file name in
    // lower case, as the nodes will fetch it).
    void GetCopyPaths(std::string& source, std::string& destination, bool withFileName) const;
    // The source and the destination read the same: the file is already where the nodes
    // fetch it, and nothing is copied.
    bool IsCopyDue() const;
    // A re-used version's install file is named by the kernel's record: a file of this
    // computer is read from there only when the path lies on a mounted share, or when
    // the user confirms the path shown. False when the user declines.
    bool ConfirmCopySource();
    std::string BuildSummary() const;
    // The copier of a finish attempt, reporting to the progress page.
    virtual std::unique_ptr<SUCopy> CreateCopier();
    // The pages' values handed to the writer, then the write of the version and the nodes.
    bool WriteToDatabase();

    SUw1SourcePage m_page1;
    SUw2TargetPage m_page2;
    SUw3UserPage m_page3;
    SUw4RunPage m_page4;
    SUw5ProgressPage m_page5;

    // How the pages ask for a package file and a target folder; none: nothing is chosen.
    using FileChooser = std::function<bool(const std::string& title, const std::string& filter, std::string& path)>;
    using FolderChooser = std::function<bool(const std::string& title, std::string& path)>;
    static void SetChoosers(FileChooser file, FolderChooser folder);
    static bool ChoosePackage(std::string& path);
    static bool ChooseFolder(std::string& path);

    // The way back to the UI thread for the copy's worker; the program sets it, tests
    // their own.
    static void SetExecutor(UiExecutor* executor);
    static UiExecutor* GetExecutor();

protected:
    // The window goes: a copy under way stops, and its worker is waited for.
    void OnDestroy() override;

private:
    void AddPages();
    void TakeValues();

    CKernelData* m_server;
    SUwWriter m_writer;
    bool m_ftp = false;
    bool m_existing = false;
};

// The wizard as the console's command runs it.
class SUwWizard : public tools::SoftwareUpdateWizard {
public:
    bool Available() const override { return true; }
    void Run(const std::string& caption, CKernelData& server, int firstPage) override;
};
SUwWizard& TheSoftwareUpdateWizard();

// The path on this computer of a file named as the nodes name it (a network folder on a
// mounted share); the path itself when it is not on one.
std::string LocalPathOf(const std::string& path);
// The folder part of a stored install file path (either separator), without the last one.
std::string FolderOfPath(const std::string& path);
// The name and extension of a path (either separator).
std::string NameOfPath(const std::string& path);
