#pragma once

#include "engine/CDirInfo.h"
#include "engine/CTotalUpThread.h"
#include "listchart/CFolderList.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/CQtThreadMessagePoster.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Sound.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "support/CConfigHome.h"
#include "support/CTempTree.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The main window on a real tree, with its calculation's messages routed to
// it, sounds and message boxes recorded instead of played and shown.
class TormavenDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterResources();
        SetSoundHook([this](const std::string& strEvent) {
            m_sounds.push_back(strEvent);
            return true;
        });
        SetMessageBoxHook([this](const std::string& strText, const std::string&, unsigned) {
            m_boxes.push_back(strText);
            return m_nBoxAnswer;
        });
    }

    void TearDown() override {
        m_pDlg.reset();
        SetThreadMessagePoster(nullptr);
        SetSoundHook(nullptr);
        SetMessageBoxHook(nullptr);
    }

    // Opens the window on strFolder and waits until its calculation has
    // finished and the finishing message has been handled.
    CTormavenDlg& Open(const std::string& strFolder, bool bWaitForVolume = true,
                       int nAllocUnit = -1) {
        m_pDlg = std::make_unique<CTormavenDlg>();
        m_pDlg->m_nAllocUnit = nAllocUnit;
        m_pPoster = std::make_unique<CQtThreadMessagePoster>(m_pDlg.get());
        SetThreadMessagePoster(m_pPoster.get());
        m_pDlg->m_strStartFolderArg = strFolder;
        m_pDlg->Create();
        QApplication::setActiveWindow(m_pDlg.get());
        WaitUntilFinished(bWaitForVolume);
        return *m_pDlg;
    }

    // Opens the window on "My Computer" and stops its calculation, at once
    // or once the first drive is listed.
    void OpenMyComputerStopped(bool bWaitForADrive = false) {
        m_pDlg = std::make_unique<CTormavenDlg>();
        m_pPoster = std::make_unique<CQtThreadMessagePoster>(m_pDlg.get());
        SetThreadMessagePoster(m_pPoster.get());
        m_pDlg->m_strStartFolderArg = MY_MACHINE_PATH;
        m_pDlg->Create();
        QApplication::processEvents();
        ASSERT_NE(m_pDlg->m_pCalc, nullptr);
        if (bWaitForADrive) {
            ASSERT_TRUE(WaitUntil([this] { return List()->GetCount() > 0; }))
                << "no drive was listed";
        }
        m_pDlg->StopCalculation();
        QApplication::processEvents();
    }

    void WaitUntilFinished(bool bWaitForVolume = true) {
        ASSERT_TRUE(WaitUntil([this] {
            return m_pDlg->m_pCalc != nullptr && m_pDlg->m_pCalc->HasEnded() &&
                   StartText() == GetResourceString(IDS_START);
        })) << "the calculation did not finish";
        QApplication::processEvents();
        if (bWaitForVolume) {
            WaitForVolumeFigures();
        }
    }

    // The status panel's volume figures arrive from a thread of their own.
    void WaitForVolumeFigures() {
        ASSERT_TRUE(WaitUntil([this] { return !Value(IDC_DISK_SIZE).empty(); }))
            << "the volume figures did not arrive";
    }

    CListBoxCtrl* List() const {
        return static_cast<CListBoxCtrl*>(m_pDlg->GetDlgItem(IDC_FOLDER_LIST));
    }
    CHeaderCtrl* Header() const {
        return static_cast<CHeaderCtrl*>(m_pDlg->GetDlgItem(IDC_FOLDER_HEADER));
    }
    std::string StartText() const {
        return static_cast<QPushButton*>(m_pDlg->GetDlgItem(IDC_START))->text().toStdString();
    }
    std::string Value(int nId) const {
        return static_cast<QLabel*>(m_pDlg->GetDlgItem(nId))->text().toStdString();
    }
    CDirInfo* Current() const { return m_pDlg->m_pCalc->m_pCurrent; }
    std::string SelectedName() const {
        CDirInfo* pChild = Current()->GetChild(List()->GetCurSel());
        return pChild != nullptr ? pChild->GetName() : std::string();
    }
    void SelectRowNamed(const std::string& strName) {
        for (int i = 0; i < Current()->GetChildCount(); ++i) {
            if (Current()->GetChild(i)->GetName() == strName) {
                List()->SetCurSel(i);
                return;
            }
        }
        FAIL() << "no row " << strName;
    }
    void Key(Qt::Key key) {
        QTest::keyClick(List(), key);
        QApplication::processEvents();
    }
    int HeaderPositionOf(unsigned nPart) const {
        for (int i = 0; i < Header()->GetItemCount(); ++i) {
            if (m_pDlg->m_pFolderList->GetColumnFlag(i) == static_cast<int>(nPart)) {
                return i;
            }
        }
        return -1;
    }

    // Each test has a settings folder of its own: the window reads the
    // settings when it is made and writes them when it goes.
    CConfigHome m_config;
    std::unique_ptr<CTormavenDlg> m_pDlg;
    std::unique_ptr<CQtThreadMessagePoster> m_pPoster;
    std::vector<std::string> m_sounds;
    std::vector<std::string> m_boxes;
    // What the recorded message boxes answer.
    int m_nBoxAnswer = IDOK;
};

inline void MakeTree(const CTempTree& tree) {
    tree.MakeFile("alpha/a.bin", 3000);
    tree.MakeFile("alpha/inner/x", 10);
    tree.MakeFile("beta/b.bin", 2000);
    tree.MakeFile("docs/d", 500);
    tree.MakeFile("Data/d", 400);
    tree.MakeFile("own.txt", 100);
}
