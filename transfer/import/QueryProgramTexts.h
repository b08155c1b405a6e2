#pragma once
// What the editor sends the query program and reads of its answers, without
// the exchange: the open and close commands of a query file, the search of
// its open documents, and the statement text of an answer.
#include <mfc/CString.h>

#include <cstddef>

// The longest topic (a document's path) the exchange carries, in bytes.
inline constexpr int kLongestTopic = 255;

// The service and topic the query program offers, and the items asked.
inline constexpr char kQueryService[] = "ORVEL";
inline constexpr char kSystemTopic[] = "system";
inline constexpr char kTopicsItem[] = "topics";
inline constexpr char kStatementItem[] = "ORVELInterfaceItem(57)";

// Whether the path can be a topic of the exchange: not empty, no zero byte,
// at most kLongestTopic bytes.
bool CarriedAsTopic(const CString& path);
// [file.open("path",1,1)] and [File.Close("path",2)], the path's double
// quotes doubled so that each command carries exactly the path.
CString OpenCommand(const CString& path);
CString CloseCommand(const CString& path);
// Whether the topics answer (separated by tabs and line ends) names the path
// exactly.
bool TopicsNamePath(const char* topics, std::size_t size, const CString& path);
// The answer's text up to its first zero byte.
CString AnswerText(const char* data, std::size_t size);
