/*
 * Sends every request over one connection, numbered from a shared counter that the sign-on starts
 * at 1, and picks SQL entries or a message id out of the replies.
 */
#include "signed_on_client.h"

namespace kvhost_test {

SignedOnClient::SignedOnClient(uint16_t port, const std::string& user, const std::string& password) : c(port)
{
    // Assigned in the body because next is declared after signOnReply and has no value yet while
    // signOnReply is initialized.
    signOnReply = c.exchange(request(15, next++, initializeBody(user, password)));
}

std::vector<Item> SignedOnClient::send(uint16_t kind, const Body& body)
{
    return c.exchange(request(kind, next++, body.bytes));
}

SqlEntry SignedOnClient::outcome(const std::string& sql)
{
    SqlEntry prepared = sqlEntries(send(2, Body().u16(0xFFFF).text(sql).u16(0).u16(2)).back()).at(0);
    // Only a negative code stops after the prepare; a positive one still runs the statement.
    return prepared.sqlcode < 0 ? prepared : sqlEntries(send(6, Body().u16(0xFFFF).u16(0)).back()).at(0);
}

std::vector<Item> SignedOnClient::call(const std::string& name, const CallArgs& args, const std::string& collection)
{
    Body b;
    b.text("").text(collection).text(name).u16(1).u16(static_cast<uint16_t>(args.size()));
    for (const auto& value : args) {
        // A null is marker 0xFFFF, then a zero word where the text would stand.
        b.text("").u16(value ? 0 : 0xFFFF);
        if (value)
            b.text(*value);
        else
            b.u16(0);
    }
    return send(12, b);
}

int32_t SignedOnClient::callSqlcode(const std::string& name, const CallArgs& args)
{
    return sqlEntries(call(name, args).back()).at(0).sqlcode;
}

std::string SignedOnClient::command(const std::string& text)
{
    return firstHostMessageId(send(18, Body().text(text)));
}

} // namespace kvhost_test
