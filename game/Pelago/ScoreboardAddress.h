#pragma once
// Where a scoreboard request may go. The account's password travels in the address, so a request
// goes only to an https address, or in plain http to the machine itself (127.0.0.1), and only when
// every character is printable ASCII other than the space: the values in it are percent-encoded,
// so anything else can only come from a damaged or foreign server address.
bool IsAllowedScoreboardRequest(const char16_t* request);
