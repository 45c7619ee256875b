-- What the group windows read: the head company with its branch, a chart
-- of accounts with accounts of 0 to 2 sub-accounts, histories, empenhos,
-- cost objects, suppliers and carriers (some inactive).

-- Company 2 is a branch of company 1.
INSERT INTO korva_fis.filial (codigo_empresa, codigo_empresa_filial, coligada)
VALUES (1, 2, 1);

-- Account 1131 has two sub-accounts, 1132 one; the rest are of the last level.
INSERT INTO korva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, classificacao,
                                      tipo_classificacao, ativa, codigo_conta_contabil_pai)
VALUES (1, 1, 113, 'ESTOQUES', '1.1.3', 'A', 1, NULL),
       (2, 1, 1131, 'ESTOQUE DE MATERIAIS', '1.1.3.1', 'A', 1, 1),
       (3, 1, 11311, 'ESTOQUE DE MANUTENÇÃO', '1.1.3.1.1', 'A', 1, 2),
       (4, 1, 11312, 'ESTOQUE DE ESCRITÓRIO', '1.1.3.1.2', 'A', 1, 2),
       (5, 1, 1132, 'ESTOQUE DE INSUMOS', '1.1.3.2', 'A', 1, 1),
       (6, 1, 11321, 'INSUMOS AGRÍCOLAS', '1.1.3.2.1', 'A', 1, 5),
       (7, 1, 41101, 'DESPESAS COM MANUTENÇÃO', '4.1.1.0.1', 'D', 1, NULL),
       (8, 1, 41102, 'DESPESAS COM LIMPEZA', '4.1.1.0.2', 'D', 1, NULL),
       (9, 1, 31101, 'RECEITA DE VENDAS', '3.1.1.0.1', 'R', 1, NULL),
       (10, 1, 41199, 'DESPESAS ANTIGAS', '4.1.1.9.9', 'D', 0, NULL);

INSERT INTO korva_fis.historico (id_historico, codigo_historico, descricao, tipo)
VALUES (1, 10, 'ENTRADA EM ESTOQUE', 'D'),
       (2, 20, 'CONSUMO DE MATERIAL', 'D'),
       (3, 30, 'VENDA DE MERCADORIA', 'C');

INSERT INTO korva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo)
VALUES (1, 'MANUTENÇÃO DA FÁBRICA', 1),
       (2, 'ADMINISTRAÇÃO', 1),
       (3, 'LABORATÓRIO (DESATIVADO)', 0);

-- Empenhos 41101 and 41102 stand for the accounts of the same number.
INSERT INTO korva_ger.empenho (codigo_empenho, descricao, tipo_empenho_financeiro, ativo)
VALUES (100, 'MATERIAL DE CONSUMO', 0, 1),
       (200, 'SERVIÇOS DE TERCEIROS', 0, 1),
       (1131, 'ESTOQUE DE MATERIAIS', 1, 1),
       (41101, 'DESPESAS COM MANUTENÇÃO', 1, 1),
       (41102, 'DESPESAS COM LIMPEZA', 1, 1),
       (41199, 'DESPESAS ANTIGAS', 1, 0);

INSERT INTO korva_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao)
VALUES (1, 'Compra para estoque'),
       (2, 'Compra para consumo'),
       (3, 'Bonificação recebida');

-- Entity 2 is inactive.
INSERT INTO korva_ven.transportadora (sequencial_transportadora, razao_social, id_entidade)
VALUES (1, 'Transportadora Rota Sul Ltda', 1),
       (2, 'Distribuidora Bom Preço Ltda', 2);

INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, cgc, cidade, fax, fone, id_entidade)
VALUES (1, 'Transportadora Rota Sul Ltda', 'Rota Sul', '61520489000117', 'Dourados', NULL, '6734210000', 1),
       (2, 'Distribuidora Bom Preço Ltda', 'Bom Preço', '29031758000179', 'Campo Grande', NULL, '6733330000', 2),
       (3, 'João da Silva Pereira', NULL, '28461739582', 'Maracaju', NULL, NULL, 3)
ON CONFLICT (codigo_fornecedor) DO NOTHING;

INSERT INTO korva_rh.funcionario (id_funcionario, nome, username, id_entidade)
VALUES (1, 'Usuário de Demonstração', 'DEMO', 3);
