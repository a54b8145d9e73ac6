/*
 * Entry point of the food court: hands the shop data to RunShop.
 */
#include "shop/shop_program.h"
#include "shops/diner/diner_shop.h"

int main(int argc, char** argv) { return minaton::RunShop(argc, argv, minaton::DinerShop()); }
