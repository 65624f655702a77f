// One client of the consultant: who it is, its projects, how it is billed and whom its
// invoices go to. Read and written through the JSON record layer; a copy is a deep copy.
#pragma once

#include <string>
#include <vector>

#include "support/json/json.h"

namespace tv {

// The JSON key of each field is its name; keys are written in declaration order.
struct Client {
  std::string id{};
  std::string name{};
  std::string project{};
  std::vector<std::string> projects{};
  std::string invoiceTo{};
  std::string invoiceCc{};
  std::string invoiceBcc{};
  std::string billingContact{};
  std::string billingAddress{};
  std::string purchaseOrder{};
  double hourlyRate = 0.0;
  std::string billingModel{};
  double retainerFee = 0.0;
  double retainerHours = 0.0;
  double rolloverHours = 0.0;
  double warningPercent = 0.0;
  bool active = false;

  bool operator==(const Client&) const = default;
};

// Reads a client exactly as written: no cleaning (that belongs to the client save).
Status read_json(json::Source& src, Client& out);
void write_json(json::Writer& w, const Client& in);

}  // namespace tv
