#pragma once
struct GridModel {};
