// TIPServerForm: the server-definition dialog. It edits one server in place
// on OK; OK is offered only for a definition the list can keep.
#pragma once

#include "CDialog.h"
#include "ServerEntry.h"

#include <string>
#include <vector>

class QLineEdit;

namespace pvapi {

struct ServerFields {
    std::string name, address, port, packetSize, timeout;
};

// A name the list can hold as a key and no other server has; an address;
// a port from 1 to 65535; a packet size and a time-out above 0; no ";" or
// control character in any part.
bool AcceptableDefinition(const ServerFields& fields, const std::vector<std::string>& otherNames);

class TIPServerForm : public CDialog {
public:
    TIPServerForm(ServerDefinition& server, std::vector<std::string> otherNames, QWidget* parent);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    ServerFields Fields() const;
    void OnChange();

    ServerDefinition& m_server;
    std::vector<std::string> m_otherNames;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QLineEdit* m_port;
    QLineEdit* m_packet;
    QLineEdit* m_timeout;
};

} // namespace pvapi
