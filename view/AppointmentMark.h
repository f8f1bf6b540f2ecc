#pragma once
// A cell's appointment mark: the bar in the appointments' colour and a tooltip of their titles,
// or neither for a day without one.

#include <string>
#include <vector>

class Label;

void ShowAppointments(Label& cell, const std::vector<std::string>& titles);
