// The wizard's copiers: the network folder and FTP copies, each reporting its notices to
// the wizard's progress page, which pumps the console and passes on Cancel.
#pragma once

#include "swupdate/SUFtpCopy.h"
#include "swupdate/SUNetCopy.h"

class SUw5ProgressPage;

class SUNetAdminCopy : public SUNetCopy {
public:
    SUNetAdminCopy(SUw5ProgressPage* page, std::string source, std::string destination)
        : SUNetCopy(std::move(source), std::move(destination)), m_page(page)
    {
    }

protected:
    void Notify(int percent, bool failed) override;

private:
    SUw5ProgressPage* m_page;
};

class SUFtpAdminCopy : public SUFtpCopy {
public:
    SUFtpAdminCopy(SUw5ProgressPage* page, std::string source, std::string destination, std::string address,
                   std::string user, std::string password)
        : SUFtpCopy(std::move(source), std::move(destination), std::move(address), std::move(user),
                    std::move(password)),
          m_page(page)
    {
    }

protected:
    void Notify(int percent, bool failed) override;

private:
    SUw5ProgressPage* m_page;
};
